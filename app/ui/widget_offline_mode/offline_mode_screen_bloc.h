#pragma once

#include "ui/widget_start_conv/form_bloc.h"

namespace lumeno {

// The offline form's events and states are those of every visitor form;
// its show-data carries the show-widget value as well.
using OfflineModeGetData = FormGetData;
using OfflineModeMessageChanged = FormMessageChanged;
using OfflineModeBoolChanged = FormBoolChanged;
using OfflineModeGoFieldScreen = FormGoFieldScreen;
using OfflineModeFieldSave = FormFieldSave;
using OfflineModeFieldCanceled = FormFieldCanceled;
using OfflineModeSubmitData = FormSubmitData;
using OfflineModeScreenInitial = FormInitial;
using OfflineModeShowData = FormShowData;
using OfflineModeField = FormField;
using OfflineModeClosePage = FormClosePage;

// What a visitor sees while no operator is online: the message and the
// fields. "om_showWidget" has no control here and is written back as read.
class OfflineModeScreenBloc : public FormBloc {
    Q_OBJECT
public:
    OfflineModeScreenBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr)
        : FormBloc(offlineFormKeys(), operators, widgets, parent)
    {
    }
};

}  // namespace lumeno
