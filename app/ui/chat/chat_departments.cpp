/*
 * Keeps the departments the operator can pick from, the open one, and a seen flag for each code.
 * Whether a department is seen depends on the visitor's last message in it and a time stamp kept
 * under stampKey, which mark compares. setWidget must run before addRuleDepartments, because it
 * empties the list that the other adds to.
 */
#include "ui/chat/chat_departments.h"

#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/utils/core/dates.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <limits>

namespace lumeno {

namespace {

Team allTeam()
{
    const QString all = QStringLiteral("all");
    return Team{all, all, all, all, json::Json::array()};
}

// An empty partner list admits every operator. Entries that are not strings are skipped, since
// reading them as one would throw.
bool hasPartner(const Team &team, const QString &au)
{
    if (team.partners.empty())
        return true;
    const std::string wanted = au.toStdString();
    for (const json::Json &p : team.partners) {
        if (p.is_string() && p.get<std::string>() == wanted)
            return true;
    }
    return false;
}

// An unreadable time counts as older than any stamp.
qint64 millisOf(const Message &message)
{
    if (!message.time)
        return std::numeric_limits<qint64>::min();
    const auto time = parseServerTime(*message.time);
    return time ? time->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

}  // namespace

// m_teams stays until setOperatorChat or setWidget fills it anew. Clearing the signature lets the
// next conversation store its own "all seen" stamp.
void ChatDepartments::reset()
{
    m_team.reset();
    m_teamSeen.clear();
    m_seenSignature.clear();
}

void ChatDepartments::setOperatorChat()
{
    m_teams = {allTeam()};
    m_team = allTeam();
    m_teamSeen.insert(m_team->code, true);
}

void ChatDepartments::setWidget(const MWidget &widget)
{
    m_teams.clear();
    for (const Team &t : widget.config.departements) {
        if (hasPartner(t, m_chat.m_operator.au))
            m_teams << t;
    }
}

// A tag used by a message is added to both lists unless m_teams already has its code; an unused
// one is taken out of the widget's list. The widget is changed in place, and the message box must
// be open.
void ChatDepartments::addRuleDepartments(MWidget &widget)
{
    const auto messages = m_chat.m_messages.records();
    for (const Asign &rule : widget.config.asigns) {
        const bool used = std::any_of(messages.begin(), messages.end(), [&](const MessagePtr &m) {
            return m->department && *m->department == rule.tag;
        });
        auto sameCode = [&](const Team &t) { return t.code == rule.tag; };
        if (used && std::none_of(m_teams.begin(), m_teams.end(), sameCode)) {
            // Its empty partner list makes hasPartner true, should setWidget read this widget
            // again.
            const Team pseudo{rule.tag, QStringLiteral("🗃️"), rule.value, QString(), json::Json::array()};
            m_teams << pseudo;
            widget.config.departements << pseudo;
        } else if (!used) {
            widget.config.departements.removeIf(sameCode);
        }
    }
}

void ChatDepartments::change(const Team &team)
{
    if (!m_chat.m_visitor || !m_chat.m_messages.isOpen())
        return;
    m_team = team;
    if (!m_chat.m_opChat) {
        // Written before mark, which then finds the department just opened older than its stamp
        // and so seen.
        m_chat.m_operatorRepository.serverTime(stampKey(team.code), QString::number(nowMillis()));
        mark(MarkFor::TeamChange);
    }
    m_chat.publishMessages({.omitBotResponse = true});
}

QString ChatDepartments::stampKey(const QString &teamCode) const
{
    return m_chat.m_visitor->au + m_chat.m_visitor->widgetAu + teamCode;
}

// Sets each department's seen flag and, when none is left unseen, records that the operator has
// looked. No visitor message, or a last one older than the stamp, means seen; otherwise the reason
// for the call decides. With a last message at 5000 and a stamp of 4000, a new message leaves the
// department unseen unless it is the open one.
void ChatDepartments::mark(MarkFor why)
{
    if (!m_chat.m_messages.isOpen())
        return;
    const auto messages = m_chat.m_messages.records();
    // The last of the visitor's own messages in each department.
    QHash<QString, const Message *> lastOfTeam;
    // Later records replace earlier ones. The raw pointers stay valid because messages holds the
    // records until the method ends.
    for (const MessagePtr &m : messages) {
        if (m->department && m->from && *m->from == m_chat.m_visitor->au)
            lastOfTeam.insert(*m->department, m.get());
    }

    bool allSeen = true;
    for (const Team &t : std::as_const(m_teams)) {
        const Message *last = lastOfTeam.value(t.code);
        if (!last) {
            m_teamSeen.insert(t.code, true);
            continue;
        }
        if (millisOf(*last) < m_chat.readMillis(stampKey(t.code))) {
            m_teamSeen.insert(t.code, true);
            continue;
        }
        switch (why) {
        case MarkFor::Load:
            // On loading, the first department with something unread is opened if none is open
            // yet; the others stay marked.
            if (!m_team) {
                m_team = t;
                m_teamSeen.insert(t.code, true);
            } else {
                m_teamSeen.insert(t.code, false);
                allSeen = false;
            }
            break;
        case MarkFor::NewMessage:
            // By code: a pseudo-department chip holds its own copy of the team.
            if (m_team && m_team->code == t.code) {
                m_teamSeen.insert(t.code, true);
            } else {
                m_teamSeen.insert(t.code, false);
                allSeen = false;
            }
            break;
        case MarkFor::TeamChange:
            m_teamSeen.insert(t.code, false);
            allSeen = false;
            break;
        }
    }

    if (why != MarkFor::TeamChange) {
        const MWidget *w = m_chat.widget();
        // Nothing was unread, so the widget's first department is opened.
        if (why == MarkFor::Load && !m_team && w && !w->config.departements.isEmpty())
            m_team = w->config.departements.first();
        if (m_team)
            m_chat.m_operatorRepository.serverTime(stampKey(m_team->code), QString::number(nowMillis()));
    }

    if (!allSeen)
        return;
    const Message *newest = messages.empty() ? nullptr : messages.back().get();
    // Twelve messages, the last with id "x7", start the signature as "12|x7|". A new message,
    // another open department or a new head time changes it, and the stamp is stored again.
    const QString signature = QString::number(messages.size()) + u'|' + (newest ? newest->id : QString()) + u'|' +
                              (newest ? newest->time.value_or(QString()) : QString()) + u'|' + code() + u'|' +
                              m_chat.m_visitor->lastMessageTs.value_or(QString());
    if (signature == m_seenSignature)
        return;  // nothing new since the last stamp
    m_seenSignature = signature;
    m_chat.m_visitorRepository.setLastVisitorChecked(m_chat.m_visitor->au, m_chat.m_operator.au);
    m_chat.followStoredVisitor();
    m_chat.m_visitor->lastAction += u' ';
    try {
        m_chat.saveVisitor();
    } catch (const std::exception &) {
        qWarning().noquote() << "mylog : the conversation head was not saved after it was looked at";
    }
}

}  // namespace lumeno
