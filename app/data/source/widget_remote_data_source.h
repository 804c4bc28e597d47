#pragma once

#include "data/analytics.h"
#include "data/automation.h"
#include "data/help_center.h"
#include "data/json.h"
#include "data/operator.h"
#include "data/quick_reply.h"
#include "data/visitor.h"
#include "data/widget.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QIODevice;

namespace lumeno {

class HttpClient;

// The widget's server operations: the widget and its members, quick
// replies, the four per-widget documents, the bot, statistics, the IP lookup
// and the chat uploads. "browser" is always the caller's installation id.
// Refusals give the failure answer of each operation; transport and parse
// errors pass to the caller, except in the document readers.
class WidgetRemoteDataSource {
public:
    explicit WidgetRemoteDataSource(HttpClient &client) : m_client(client) {}

    // ---- the widget and its members

    QCoro::Task<std::optional<MWidget>> getWidget(QString browser, QString au);
    // The widget's members; empty on a refusal.
    QCoro::Task<QList<Di>> getDi(QString browser, QString au);
    // `au` is the operator's; the server gives the new widget its au.
    QCoro::Task<std::optional<MWidget>> newWidget(QString browser, MWidget widget, QString au);
    // `au` is the operator's or the widget's own, as the caller passes it.
    QCoro::Task<bool> updateWidget(QString browser, MWidget widget, QString au);
    QCoro::Task<bool> deleteWi(QString browser, QString wi);

    // ---- quick replies: each answers the widget's whole list

    QCoro::Task<std::optional<QList<QuickReplyPtr>>> getQuickReplies(QString browser, QString au);
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> addQuickReply(QString browser, QString au, QuickReply reply);
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> updateQuickReply(QString browser, QString au,
                                                                       QuickReply reply);
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> deleteQuickReply(QString browser, QString au, QString id);

    // ---- per-widget documents
    // Readers: none when the widget has no document, an empty list when it
    // could not be read (any error). Writers take the whole document as a
    // JSON text.

    QCoro::Task<std::optional<QList<HelpCat>>> getHelpCenter(QString wi);
    QCoro::Task<bool> setHelpCenter(QString browser, QString widget, QString json);
    QCoro::Task<std::optional<QList<Hook>>> getHooks(QString wi);
    QCoro::Task<bool> setHooks(QString browser, QString widget, QString json);
    QCoro::Task<std::optional<QList<MenuChat>>> getQAButtons(QString wi);
    QCoro::Task<bool> setQAButton(QString browser, QString widget, QString json);
    QCoro::Task<std::optional<QList<MDialog>>> getDialogFlow(QString wi);
    // The same reads, telling a failure from a widget without the document.
    QCoro::Task<DocumentRead<MenuChat>> readQAButtons(QString wi);
    QCoro::Task<DocumentRead<MDialog>> readDialogFlow(QString wi);
    QCoro::Task<DocumentRead<HelpCat>> readHelpCenter(QString wi);
    QCoro::Task<DocumentRead<Hook>> readHooks(QString wi);
    QCoro::Task<bool> setDialogFlow(QString browser, QString widget, QString json);

    // ---- bot, statistics, lookup

    // {"id", "public_id"} as the server gave them.
    QCoro::Task<std::optional<json::Json>> setBotEmbedding(QString browser, QString wi, QString prompt);
    // `st` and `et` in epoch seconds.
    QCoro::Task<std::optional<WidgetAnalyticsModel>> getAnalytics(QString browser, QString wi, qint64 st,
                                                                   qint64 et);
    // country, regionName, city, lat, lon and isp as texts ("null" when the
    // lookup lacks one); none unless the lookup says "success".
    QCoro::Task<std::optional<QMap<QString, QString>>> getInformationOfIp(QString ip);

    // ---- chat uploads
    // The address of the stored file, or none when the server did not store
    // it: a refusal never passes for an address. The device is read while
    // the request goes out and freed with it.

    QCoro::Task<std::optional<QString>> sendFile(QString browser, QString name, QByteArray file);
    QCoro::Task<std::optional<QString>> sendFile(QString browser, QString name, std::unique_ptr<QIODevice> file);
    QCoro::Task<std::optional<QString>> sendVoice(QString browser, QString name, QByteArray file);
    QCoro::Task<std::optional<QString>> sendVoice(QString browser, QString name, std::unique_ptr<QIODevice> file);

    // ---- visitors of the operator's widgets

    QCoro::Task<std::optional<QList<VisitorPtr>>> updateVisitors(QString browser, QStringList widgets);
    QCoro::Task<VisitorPtr> getVisitorFromServer(QString browser, QString au, QString wiau);
    QCoro::Task<std::optional<QList<Visit>>> getVisitorStatics(QString browser, QString viAu);

private:
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> quickReplies(QString path, json::Json payload);

    HttpClient &m_client;
};

}  // namespace lumeno
