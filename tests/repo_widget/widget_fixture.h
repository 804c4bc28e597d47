#pragma once

#include "stand_in.h"
#include "wait_for.h"

#include "data/json.h"
#include "data/repository/widget_repository.h"
#include "server/http_client.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace lumeno::test {

using json::Json;

inline const QString kBrowser = QStringLiteral("brtest0001");
inline const QString kShop = QStringLiteral("wishop0001");
inline const QString kBlog = QStringLiteral("wiblog0002");

// The stand-in with the repository's sample data and a box store in a
// temporary folder, for the widget repository's tests.
class WidgetFixture {
public:
    bool start();
    void reset()
    {
        m_standIn.reset();
        m_mark = 0;
    }
    // Later calls of only() look at what arrives after this.
    void mark() { m_mark = received().size(); }

    StandIn &standIn() { return m_standIn; }
    WidgetRepository &repository() { return WidgetRepository::instance(); }

    // What the service received since the last reset, keys in arrival order.
    Json received() const;
    // The one request received since the last reset or mark.
    Json only() const;
    Json state() const;
    // A plain GET of an address the service answered (a stored file).
    std::pair<int, QByteArray> fetch(const QString &address) const;

private:
    StandIn m_standIn;
    QTemporaryDir m_boxes;
    std::size_t m_mark = 0;
};

QStringList keysOf(const Json &object);
QString text(const Json &value);

// The answer of a call in one word, for tables: "none", "answer", "empty",
// "true", "false", or the kind of the error it raised.
inline QString describeValue(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
template <class T>
QString describeValue(const std::optional<T> &value)
{
    return value ? QStringLiteral("answer") : QStringLiteral("none");
}
template <class T>
QString describeValue(const QList<T> &value)
{
    return value.isEmpty() ? QStringLiteral("empty") : QStringLiteral("answer");
}
template <class T>
QString describeValue(const std::shared_ptr<T> &value)
{
    return value ? QStringLiteral("answer") : QStringLiteral("none");
}

QString describeError(const std::exception_ptr &error);

template <class T>
QString describe(QCoro::Task<T> task)
{
    try {
        return describeValue(waitForResult(std::move(task)));
    } catch (...) {
        return describeError(std::current_exception());
    }
}

}  // namespace lumeno::test
