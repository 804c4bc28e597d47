#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/conv_screen/conv_screen_events.h"
#include "ui/conv_screen/conv_screen_states.h"
#include "ui/utils/core/home_stream.h"
#include "ui/utils/core/bloc.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace lumeno {

class OperatorRepository;
class VisitorRepository;
class WidgetRepository;

// The controller of the conversation list: the operator, his widgets and the
// filter, the presence list of the home stream, the tapped conversation and
// the move mode, published with the visitors of the visitors box. Only one
// list controller is live at a time: the first load of a new one closes the
// previous one.
class ConvScreenBloc : public Bloc<ConvScreenEvent, ConvScreenState> {
    Q_OBJECT
public:
    ConvScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                   VisitorRepository &visitorRepository, QPointer<HomeStream> homeStream, QObject *parent = nullptr);
    ~ConvScreenBloc() override;

    // The unread rule for the signed-in operator.
    bool checkLastVisit(const Visitor &visitor) const;

    // The controller that took over last; it may be closed since.
    static ConvScreenBloc *live();

    const QString &enableCode() const { return m_enableCode; }
    const QList<MWidget> &widgets() const { return m_widgets; }
    bool moveMode() const { return m_moveMode; }

    // Milliseconds since the epoch; tests move it.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

protected:
    QCoro::Task<> handle(ConvScreenEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> loadAll(ConvScreenLoadAll event);
    QCoro::Task<> newChange(ConvScreenNewChange event);
    QCoro::Task<> loadVisits();
    QCoro::Task<> newChangeOnOp();
    QCoro::Task<> closeList(ConvScreenCloseList event);
    QCoro::Task<> logout();
    void newChangeSeen(const ConvScreenNewChangeSeen &event);
    void changeStatus();

    void onStreamItem(const HomeStreamItem &item);
    void registryJob();
    void publishValue(QList<VisitorPtr> visitors, std::optional<QList<VisitorPtr>> visits = std::nullopt);
    // Sets the flag of each visitor in order; a failure ends the walk early.
    void markUnread(const QList<VisitorPtr> &visitors, bool closedAreUnread);

    QList<VisitorPtr> boxVisitors() const;
    QList<VisitorPtr> filteredBoxVisitors() const;
    QList<VisitorPtr> filtered(const QList<VisitorPtr> &visitors) const;

    OperatorRepository &m_operatorRepository;
    WidgetRepository &m_widgetRepository;
    VisitorRepository &m_visitorRepository;
    std::optional<Operator> m_op;
    QList<Di> m_di;
    QList<MWidget> m_widgets;
    QString m_enableCode = QStringLiteral("All");
    QString m_browserId;
    bool m_moveMode = false;
    qint64 m_lastRefresh = 0;
    bool m_trailingRefresh = false;  // a refresh waits for the end of the second
    VisitorPtr m_selected;
    QPointer<HomeStream> m_homeStream;
    bool m_subscribed = false;
    HomeStreamItem m_presence;
    // A first load under way or done; a failed one clears it so the list can retry.
    bool m_loading = false;
    bool m_loaded = false;
};

}  // namespace lumeno
