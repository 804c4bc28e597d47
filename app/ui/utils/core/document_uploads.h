#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>

namespace lumeno {

// How the upload that carried a change ended.
enum class UploadEnd {
    Saved,
    Refused,          // the server answered no
    Failed,           // no answer reached the console
    FollowUpRefused,  // taken, but what follows it was not
    Replaced,         // a newer state took its place, or its widget was deleted
};

// One state of a widget's document, ready to go.
struct DocumentUpload {
    // Sends the state it was made with: true when the server took it; throws
    // when no answer came.
    std::function<QCoro::Task<bool>()> send;
    // Runs after an accepted send (the bot-data stamp, the widget save):
    // false when the server refused what it saves.
    std::function<QCoro::Task<bool>()> followUp;
    // Names the document, and what the follow-up saves, for the alert; an
    // upload without a name is told by whoever awaits it.
    QString what;
    QString followUpWhat;
};

// A line of the outbox and the type of the state it carries: a screen opened
// meanwhile reads back only what was handed with the same type.
template <class T>
struct OutboxKind {
    QString name;
};

struct WidgetChange {
    MWidget sent;  // the widget the change went (or was to go) with
    UploadEnd end;
};

// The session's one outbox: every write the operator starts, with what
// follows it, belongs here and not to the screen it was made on. One object
// for the process, created on first use; the console runs one sign-in at a
// time and a view restart (dark mode, a deleted widget) keeps it, so what is
// out goes on while the screens are built again. Window close and sign-out
// wait for it to be idle; `dropWaiting` ends what has not left yet, for the
// caller to tell as not saved. A failure whose screen is gone is told by the teller over
// whatever is shown.
//
// Documents go one at a time per widget and kind, then the newest state again
// if it changed meanwhile. The whole-widget saves share one line per widget:
// each change is kept apart and applied, in order, onto what the service last
// accepted; consecutive changes with the same au go as one request, changes
// under another au each in their turn.
class Outbox : public QObject {
    Q_OBJECT
public:
    static Outbox &instance();

    // Hands over the newest state of a widget's document. Ends with the
    // upload that carried it. While `owner` lives its screen tells the
    // outcome; once it is gone a failure is told here.
    template <class T>
    QCoro::Task<UploadEnd> hand(QString widgetAu, const OutboxKind<T> &kind, DocumentUpload upload, T state,
                                Alive owner)
    {
        QString key = typedKey(widgetAu, kind);
        return handLine(std::move(key), std::move(widgetAu), std::move(upload), std::move(state), std::move(owner));
    }
    // A write nobody reads back while it is out: its state is not kept.
    QCoro::Task<UploadEnd> hand(QString widgetAu, QString kind, DocumentUpload upload, Alive owner);

    // The newest state handed for a document whose upload has not ended.
    template <class T>
    std::optional<T> newest(const QString &widgetAu, const OutboxKind<T> &kind) const
    {
        const auto it = m_lines.find(typedKey(widgetAu, kind));
        if (it == m_lines.end() || !it->second->newest.has_value())
            return std::nullopt;
        // Only `hand` with the same kind writes this key.
        return std::any_cast<T>(it->second->newest);
    }

    // Whole-widget saves. `change` is applied to the line's newest widget
    // (`shown` when nothing is out) and sent with `send` under `au`.
    using WidgetSender = std::function<QCoro::Task<bool>(MWidget sent)>;
    QCoro::Task<WidgetChange> handWidget(MWidget shown, std::function<void(MWidget &)> change, QString au,
                                         WidgetSender send, QString what, Alive owner);
    // The widget as the operator last changed it, if a save is still out.
    std::optional<MWidget> newestWidget(const QString &widgetAu) const;

    // Something is on its way or waiting.
    bool busy() const { return !m_entries.empty(); }

    // A deleted widget's waiting states go nowhere; one on its way ends
    // untold, without what would follow it.
    void forgetWidget(const QString &widgetAu);
    // What waits goes nowhere; what is on its way ends with its answer,
    // without what would follow it. Returns what was dropped, as the alert
    // names it, for the caller to tell: nothing is told here.
    QStringList dropWaiting();

    // What is on its way or waiting, as the alert names it, oldest first.
    QStringList onItsWay() const;

    // Tells a failure nobody else tells: reached, and what was not saved.
    using Teller = std::function<void(bool reached, const QString &what)>;
    void setTeller(Teller teller) { m_teller = std::move(teller); }

Q_SIGNALS:
    void settled();
    void idle();

private:
    // Every write handed and not ended, by the order it was handed in.
    struct Entry {
        QString what;
        QString followUpWhat;
        bool sending = false;  // left for the server: only what follows it can be dropped
    };
    struct Line {
        QString widgetAu;
        quint64 handed = 0;
        quint64 dropped = 0;  // states handed up to this one go nowhere
        bool sending = false;
        bool forgotten = false;  // its widget was deleted
        std::any newest;
    };
    struct Change {
        std::function<void(MWidget &)> apply;
        QString au;
        WidgetSender send;
        QString what;
        Alive owner{nullptr};
        quint64 entry = 0;
        std::optional<UploadEnd> end;
        MWidget sent;
    };
    struct WidgetLine {
        MWidget accepted;  // what the service holds, as far as the console knows
        std::optional<MWidget> flying;
        std::deque<std::shared_ptr<Change>> waiting;
        bool forgotten = false;
    };

    template <class T>
    static QString typedKey(const QString &widgetAu, const OutboxKind<T> &kind)
    {
        return kind.name + QLatin1Char('<') + QLatin1String(typeid(T).name()) + QLatin1String(">/") + widgetAu;
    }
    // `state` is what `newest` reads back (empty for a line nobody reads).
    QCoro::Task<UploadEnd> handLine(QString key, QString widgetAu, DocumentUpload upload, std::any state,
                                    Alive owner);
    QCoro::Task<> sendWidgetGroup(std::shared_ptr<WidgetLine> line, QString widgetAu);
    void tell(UploadEnd end, bool reached, const Alive &owner, const QString &what);
    void ended(quint64 entry);
    void settle();

    std::map<QString, std::shared_ptr<Line>> m_lines;
    std::map<QString, std::shared_ptr<WidgetLine>> m_widgetLines;
    std::map<quint64, Entry> m_entries;
    quint64 m_handedSoFar = 0;
    bool m_settling = false;
    Teller m_teller;
};

}  // namespace lumeno
