/*
 * Shows who has access to one widget on three stacked pages: a spinner, a read failure with a
 * retry button, and the list with an add button. User actions become events for the bloc. Each
 * state the bloc announces is drawn at once by render(), and a failure carried by a list is told
 * afterwards by react(). The delegate reports presses as row numbers, which the model turns back
 * into operators. Removing and adding are coroutines that may resume after the screen is gone, so
 * both check for it before they touch the bloc again.
 */
#include "ui/widget_operators/wi_operators.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/op_analytics/op_analytics_screen.h"
#include "ui/utils/widgets/add_button.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_add_operator/add_operator_screen.h"
#include "ui/utils/widgets/failure_texts.h"
#include "ui/widget_operators/operator_rows.h"
#include "ui/widget_operators/wi_operators_bloc.h"

#include <QDebug>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The flag is true when the removal was turned down and false for Connection, where no answer
// came, so the two can be told apart.
Refusal removalRefusal(WiOperatorsFailure failure)
{
    return Refusal{pickText("قطع دسترسی اپراتور", "the removal of the operator's access"),
                   failure == WiOperatorsFailure::RemovalRefused, InputKept::Stored, {}};
}

}  // namespace

WiOperators::WiOperators(QString widgetAu, bool dark, QWidget *parent)
    : BarPage(pickText("اپراتور ها", "Operators"), QString(), dark,
              {Body::Scrolling, theme::kOperatorsMaxWidth}, parent),
      m_widgetAu(std::move(widgetAu))
{
    setObjectName(QStringLiteral("WiOperators"));
    qDebug().noquote() << "mylog : WiOperators created";
    m_pages = new QStackedWidget(columnWidget());
    m_pages->setObjectName(QStringLiteral("operatorsPages"));
    // The pages must be added in the order of the Page enum, whose values serve as stack indices:
    // 0 waiting, 1 failure, 2 list.
    auto *waiting = new QWidget(m_pages);
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ActivityIndicator(theme::palette(dark).bodyText, waiting), 0, Qt::AlignHCenter);
    waitingLayout->addStretch();
    m_pages->addWidget(waiting);

    m_failure = makeReadFailure(m_pages, dark, &m_retry);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentIndex(Waiting);
        m_bloc->add(WiOperatorsLoadPage{m_widgetAu});
    });
    m_pages->addWidget(m_failure);

    auto *listPage = new QWidget(m_pages);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(theme::kSettingsSpacing);
    m_model = new WiOperatorsModel(this);
    auto *delegate = new WiOperatorsDelegate(dark, this);
    m_list = new QListView(listPage);
    m_list->setObjectName(QStringLiteral("operatorsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    // The page scrolls; the list is as tall as its rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(delegate, &WiOperatorsDelegate::statisticsPressed, this, &WiOperators::openStatistics);
    connect(delegate, &WiOperatorsDelegate::deletePressed, this, [this](int row) { askToRemove(row); });
    listLayout->addWidget(m_list);
    m_add = new AddButton(pickText("+ افزودن اپراتور", "+ Add Operator"), dark,
                          listPage);
    m_add->setObjectName(QStringLiteral("addOperator"));
    connect(m_add, &QPushButton::clicked, this, [this] { addOperator(); });
    listLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    listLayout->addStretch();
    m_pages->addWidget(listPage);
    column()->addWidget(m_pages);
    column()->addStretch();

    // The bloc comes after the widgets because render() below needs the pages, the model and the
    // list. The button handlers above read m_bloc when clicked, so they can be connected before it
    // exists.
    m_bloc = new WiOperatorsBloc(OperatorRepository::instance(), WidgetRepository::instance(), this);
    connect(m_bloc, &BlocBase::stateChanged, this, [this] {
        render();
        // Telling a failure waits for the event loop, so it does not run inside the bloc's signal.
        // The state is copied now because the bloc may have moved on by then, and the timer is
        // dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    // No signal has come yet, so the initial state is drawn by hand and shows the spinner.
    render();
    m_bloc->add(WiOperatorsLoadPage{m_widgetAu});
}

WiOperators::~WiOperators()
{
    // Closed here, while the screen's members still exist; the bloc is a child object and is
    // deleted later, by the base class destructor.
    m_bloc->close();
    qDebug().noquote() << "mylog : WiOperators closed";
}

void WiOperators::render()
{
    const WiOperatorsState &state = m_bloc->state();
    if (const auto *close = std::get_if<WiOperatorsClose>(&state)) {
        setReadFailureText(m_failure, close->connection
                                          ? connectionFailureText()
                                          : pickText("اطلاعات ویجت دریافت نشد.",
                                                     "The widget could not be loaded."));
        m_pages->setCurrentIndex(Failure);
        return;
    }
    const auto *shown = std::get_if<WiOperatorsShowList>(&state);
    // What remains here is the initial state, before the first answer.
    if (!shown) {
        m_pages->setCurrentIndex(Waiting);
        return;
    }
    setTrailingText(shown->widget.name);
    m_model->setMembers(shown->dis);
    const int rows = int(shown->dis.size());
    // With three rows this is three row heights plus the frame, which is 0 under NoFrame; an empty
    // list shrinks to nothing above the add button. The constant has to match the height the rows
    // are drawn at, since the list shows no scroll bar of its own.
    m_list->setFixedHeight(rows * theme::kOperatorRowHeight + 2 * m_list->frameWidth());
    m_pages->setCurrentIndex(List);
}

QCoro::Task<> WiOperators::react(WiOperatorsState state)
{
    const auto *shown = std::get_if<WiOperatorsShowList>(&state);
    // A close state is told by its own page, so it gets no dialog.
    if (!shown || shown->failure == WiOperatorsFailure::None)
        co_return;
    QCoro::Task<> told = tellRefusal(this, removalRefusal(shown->failure));
    co_await std::move(told);
}

void WiOperators::openStatistics(int row)
{
    // The number comes from a press on a drawn row and is checked against the rows the model holds
    // now.
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (auto *stack = PageStack::of(this))
        stack->show(new OpAnalyticsScreen(m_model->operatorAt(row), m_widgetAu, dark()));
}

QCoro::Task<> WiOperators::askToRemove(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    QPointer<WiOperators> self(this);
    // Copied before the dialog opens: a reload meanwhile can reset the model, and the same row
    // could then be another operator.
    const Operator op = m_model->operatorAt(row);
    const std::optional<int> answer =
        co_await twoBtnDialog(this, pickText("هشدار!", "Alert!"),
                              pickText("میخواهید دسترسی این اپراتور را قطع کنید؟",
                                       "Do you want to delete this operator access?"),
                              pickText("خیر", "No"),
                              pickText("بله، قطع شود", "Yes, Delete!"));
    // Only 1, the second button, removes. A 0 or a dialog ended without an answer compares unequal
    // to 1 and changes nothing.
    if (!self || answer != 1)
        co_return;
    m_bloc->add(WiOperatorsDeleteVi{op});
}

QCoro::Task<> WiOperators::addOperator()
{
    const auto *shown = std::get_if<WiOperatorsShowList>(&m_bloc->state());
    auto *stack = PageStack::of(this);
    // shown points into the bloc's current state, so it is used up before the coroutine suspends
    // and not read after it.
    if (!shown || !stack)
        co_return;
    QPointer<WiOperators> self(this);
    co_await stack->push(new AddOperatorScreen(dark(), shown->widget));
    // Whatever happened there, the list is the server's again.
    if (self)
        m_bloc->add(WiOperatorsLoadPage{m_widgetAu});
}

}  // namespace lumeno
