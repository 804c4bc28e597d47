#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <optional>

namespace lumeno {

// Carries the answer of a dialog or popup to the coroutine that awaits it.
// It lives apart from the window, so that the caller is resumed also when the
// window goes away unanswered (the resumption is queued and must find the
// relay alive). Answers once, then deletes itself.
class AnswerRelay : public QObject {
    Q_OBJECT
public:
    explicit AnswerRelay(QObject *window)
    {
        connect(window, &QObject::destroyed, this, [this] { finish(std::nullopt); });
    }

    void finish(std::optional<QVariant> answer)
    {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT done(std::move(answer));
        // Not a plain deleteLater: deferred deletes may be sent ahead of the
        // queued resumption (QTest's waits, nested loops) and drop it.
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

Q_SIGNALS:
    void done(std::optional<QVariant> answer);

private:
    bool m_done = false;
};

}  // namespace lumeno
