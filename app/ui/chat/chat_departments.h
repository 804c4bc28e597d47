#pragma once

#include "data/widget.h"
#include "data/widget_parts.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace lumeno {

class ChatScreenBloc;

// The chat controller's departments: which the operator may open, the one
// open, and which hold visitor messages he has not looked at.
class ChatDepartments {
public:
    enum class MarkFor { Load, NewMessage, TeamChange };

    explicit ChatDepartments(ChatScreenBloc &chat) : m_chat(chat) {}

    // Another conversation opens.
    void reset();
    // An operator chat has one department, "all".
    void setOperatorChat();
    // The widget's departments the operator is a partner of.
    void setWidget(const MWidget &widget);
    // An assignment rule's tag used by a message stands as a department of its own.
    void addRuleDepartments(MWidget &widget);
    void mark(MarkFor why);
    void change(const Team &team);

    const QList<Team> &teams() const { return m_teams; }
    const std::optional<Team> &team() const { return m_team; }
    const QMap<QString, bool> &seen() const { return m_teamSeen; }
    QString code() const { return m_team ? m_team->code : QString(); }

private:
    QString stampKey(const QString &teamCode) const;

    ChatScreenBloc &m_chat;
    QList<Team> m_teams;
    std::optional<Team> m_team;
    QMap<QString, bool> m_teamSeen;
    // What the conversation looked like at the last "all seen" stamp; the
    // stamp's own save wakes the visitors box, and must not stamp again.
    QString m_seenSignature;
};

}  // namespace lumeno
