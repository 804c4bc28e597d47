#pragma once

#include "ui/widget_start_conv/form_bloc.h"

namespace lumeno {

// The pre-chat form's events and states are those of every visitor form.
using StartConvGetData = FormGetData;
using StartConvMessageChanged = FormMessageChanged;
using StartConvBoolChanged = FormBoolChanged;
using StartConvGoFieldScreen = FormGoFieldScreen;
using StartConvFieldSave = FormFieldSave;
using StartConvFieldCanceled = FormFieldCanceled;
using StartConvSubmitData = FormSubmitData;
using StartConvInitial = FormInitial;
using StartConvShowData = FormShowData;
using StartConvField = FormField;
using StartConvClosePage = FormClosePage;

// What a visitor is asked before a chat starts: the message and the fields.
class StartConvBloc : public FormBloc {
    Q_OBJECT
public:
    StartConvBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr)
        : FormBloc(preChatFormKeys(), operators, widgets, parent)
    {
    }
};

}  // namespace lumeno
