#pragma once

#include "data/help_center.h"
#include "data/invoice.h"
#include "data/operator.h"
#include "data/partner_widget.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/utils/core/home_stream.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct HomeInitial {};
// The signed-in session.
struct HomeShowApp {
    Operator op;
    std::shared_ptr<Operator> signedIn;  // the session's own operator, which the settings screen edits
    QList<Di> di;
    VisitorPtr visitor;            // the open conversation, or null
    QPointer<HomeStream> stream;   // owned by the controller; closed with it
    QList<Di> partners;
    QString mode = QStringLiteral("normal");  // "normal" or "partners"
    QString moveWidgetAu;
    bool dark = false;
    QList<MWidget> widgets;
    QList<HelpQustion> helpQuestions;
    QList<PartnerWidget> partnerWidgets;
    bool isCreator = false;
};
// The operator must complete his profile first.
struct HomeFirstStep {
    QString au;
};
struct HomeNoWidgetError {};
// No operator au is stored, or the stored login was refused.
struct HomeNoAuError {};
struct HomeNewWidget {
    bool dark = false;
};

// Why a load stopped before the session could be shown.
enum class HomeLoadFailure {
    Connection,   // the server could not be reached or answered nothing readable
    Refused,      // the server refused a request the session cannot do without
    BoxLocked,    // the local boxes are held by another running console
    Storage,      // the local boxes could not be opened or written
};
// A load that failed; the shell says what failed and offers a retry (a new HomeLoad).
struct HomeLoadFailed {
    HomeLoadFailure failure = HomeLoadFailure::Connection;
    QString filter = QStringLiteral("All");  // what the retry loads
};

using HomeState = std::variant<HomeInitial, HomeShowApp, HomeFirstStep, HomeNoWidgetError, HomeNoAuError,
                               HomeNewWidget, HomeLoadFailed>;

}  // namespace lumeno
