#pragma once

#include "ui/chat_info_screen/bloc/chat_info_screen_events.h"
#include "ui/chat_info_screen/bloc/chat_info_screen_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"

#include <QStringList>

#include <optional>

namespace lumeno {

class OperatorRepository;
class VisitorRepository;
class WidgetRepository;

// A visitor's tags as the record holds them: a JSON text of a list of texts.
// Nullopt when the text is not such a list.
std::optional<QStringList> decodeTags(const QString &tags);
QString encodeTags(const QStringList &tags);

// The controller of the visitor panel: the visitor's details and tags saved
// to the server, his visits, location and rating fetched on demand.
class ChatInfoScreenBloc : public Bloc<ChatInfoScreenEvent, ChatInfoScreenState> {
    Q_OBJECT
public:
    ChatInfoScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                       VisitorRepository &visitorRepository, QObject *parent = nullptr);

    const VisitorPtr &visitor() const { return m_visitor; }

protected:
    QCoro::Task<> handle(ChatInfoScreenEvent event) override;
    void onClose() override;

private:
    QCoro::Task<> loadStatics(QString opAu);
    QCoro::Task<> updateVisitorData(ChatInfoScreenUpdateVisitorData data);
    QCoro::Task<> changeTags(QString tag, bool add);
    void publishLoad(ChatInfoScreenFailure failure = ChatInfoScreenFailure::None);

    OperatorRepository &m_operatorRepository;
    WidgetRepository &m_widgetRepository;
    VisitorRepository &m_visitorRepository;
    VisitorPtr m_visitor;
    std::optional<QString> m_rating;
    std::optional<QMap<QString, QString>> m_ipInfo;
    std::optional<QList<Visit>> m_visits;
    // The tags the server last confirmed (or the record held when shown),
    // put back when a change does not reach it.
    QString m_confirmedTags;
    quint64 m_confirmedRequest = 0;
    EditorGeneration m_tagChanges;  // the latest tag change sent is current
};

}  // namespace lumeno
