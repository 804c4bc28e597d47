#pragma once

#include "ui/utils/core/bloc.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>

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
    // The state itself, for a screen of the document opened meanwhile.
    std::any state;
};

// The uploads of the widgets' documents. They belong to the session, not to
// a screen: one at a time per document, then the newest state again if it
// changed meanwhile, with what follows an accepted upload. Leaving a screen
// or a restart of the view drops nothing; a refusal whose screen is gone is
// told over whatever is shown. Process-wide, created on first use.
class DocumentUploads : public QObject {
    Q_OBJECT
public:
    static DocumentUploads &instance();

    // Hands over the newest state of a widget's document (`kind` names it).
    // Ends with the upload that carried it. While `owner` lives its screen
    // tells the outcome; once it is gone a failure is told here.
    QCoro::Task<UploadEnd> hand(QString widgetAu, QString kind, DocumentUpload upload, Alive owner);

    // The newest state handed for a document whose upload has not ended.
    template <class T>
    std::optional<T> newest(const QString &widgetAu, const QString &kind) const
    {
        const auto it = m_lines.find(key(widgetAu, kind));
        if (it == m_lines.end() || !it->second->newest.has_value())
            return std::nullopt;
        if (const T *state = std::any_cast<T>(&it->second->newest))
            return *state;
        return std::nullopt;
    }

    // Something is on its way or waiting.
    bool busy() const { return m_open > 0; }

    // A deleted widget's waiting states go nowhere; one on its way ends
    // untold, without what would follow it.
    void forgetWidget(const QString &widgetAu);

    // Tells a failure nobody else tells: reached, and what was not saved.
    using Teller = std::function<void(bool reached, const QString &what)>;
    void setTeller(Teller teller) { m_teller = std::move(teller); }

Q_SIGNALS:
    void settled();
    void idle();

private:
    struct Line {
        QString widgetAu;
        quint64 handed = 0;
        bool sending = false;
        bool forgotten = false;  // its widget was deleted
        std::any newest;
    };
    static QString key(const QString &widgetAu, const QString &kind) { return kind + QLatin1Char('/') + widgetAu; }
    void ended();
    void settle();

    std::map<QString, std::shared_ptr<Line>> m_lines;
    int m_open = 0;
    bool m_settling = false;
    Teller m_teller;

public:
    // What is on its way or waiting, as the alert names it, oldest first.
    QStringList onItsWay() const;
    // Sign-out with changes still out: nothing waiting goes, nothing on its
    // way is followed, and no end is told here (the caller tells them).
    void forgetAll();

private:
    std::multimap<quint64, QString> m_whats;
    quint64 m_handedSoFar = 0;
};

}  // namespace lumeno
