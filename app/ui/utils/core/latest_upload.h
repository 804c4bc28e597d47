#pragma once

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace lumeno {

// The uploads of one whole document, one at a time: a request made while
// one is on its way waits, and of several waiting only the newest goes, so
// what the server keeps is the newest edit, never an older upload that
// happened to arrive last.
class LatestUpload : public QObject {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<bool>(QString)>;

    // The upload's answer, or nullopt when a newer request took this one's
    // place. The text is taken when the upload starts. Transport errors reach
    // the caller.
    QCoro::Task<std::optional<bool>> run(std::function<QString()> text, Send send);
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void idle();

private:
    quint64 m_latest = 0;
    bool m_busy = false;
};

}  // namespace lumeno
