#include "widget_fixture.h"

#include "data/box/box_store.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace lumeno::test {

namespace {

std::pair<int, QByteArray> plainGet(const QUrl &url)
{
    QNetworkAccessManager nam;
    // Locals are destroyed in reverse order, so the reply goes before the manager that created it,
    // and its body is read before either is gone.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

}  // namespace

bool WidgetFixture::start()
{
    if (!m_boxes.isValid() || !m_standIn.start())
        return false;
    initBoxStore(m_boxes.path());
    return true;
}

Json WidgetFixture::received() const
{
    const auto [status, body] =
        plainGet(QUrl(QStringLiteral("http://127.0.0.1:%1/__stand-in/received").arg(m_standIn.port())));
    return status == 200 ? json::parse(body.toStdString()) : Json::array();
}

Json WidgetFixture::only() const
{
    // The log keeps growing after mark(). With a mark of 2, three entries return the third, while
    // four throw and report 2.
    const Json all = received();
    if (all.size() != m_mark + 1)
        throw std::runtime_error("expected one request, the service received " + std::to_string(all.size() - m_mark));
    return all.back();
}

Json WidgetFixture::state() const
{
    const auto [status, body] =
        plainGet(QUrl(QStringLiteral("http://127.0.0.1:%1/__stand-in/state").arg(m_standIn.port())));
    return json::parse(body.toStdString());
}

std::pair<int, QByteArray> WidgetFixture::fetch(const QString &address) const
{
    return plainGet(QUrl(address));
}

QStringList keysOf(const Json &object)
{
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

QString text(const Json &value)
{
    // A string comes back without quotes, while dump() would add them; the number 7 becomes "7"
    // and null becomes "null".
    return value.is_string() ? json::toQString(value) : QString::fromStdString(value.dump());
}

QString describeError(const std::exception_ptr &error)
{
    try {
        // Handlers are tried from top to bottom, so the general std::exception has to stay last.
        std::rethrow_exception(error);
    } catch (const HttpError &) {
        return QStringLiteral("HttpError");
    } catch (const ReplyFormatError &) {
        return QStringLiteral("ReplyFormatError");
    } catch (const json::ParseError &) {
        return QStringLiteral("ParseError");
    } catch (const std::exception &e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace lumeno::test
