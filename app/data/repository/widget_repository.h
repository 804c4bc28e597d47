/*
 * Gives the rest of the program one entry point for widget data, split between a remote source for
 * the server and a hive source for the local boxes. The bulk of it hands its arguments straight to
 * one of the two and answers what comes back. The quick-reply operations and updateVisitors join
 * both: they wait for the server and, when it gave a list, write that list to the box before
 * answering it.
 */
#pragma once

#include "data/source/widget_hive_data_source.h"
#include "data/source/widget_remote_data_source.h"
#include "server/http_client.h"

namespace lumeno {

// Widgets, their members, documents and quick replies, the chat uploads and
// the visitors of the operator's widgets. Process-wide, created on first use,
// with an HTTP client of its own. It has no installation-id reader: every
// server operation takes "browser" from its caller.
class WidgetRepository {
public:
    static WidgetRepository &instance();

    // Calls made directly on the remote source skip the box writes: adding a quick reply through
    // it changes the server's list but leaves the widget's box as it was.
    WidgetRemoteDataSource &remote() { return m_remote; }
    WidgetHiveDataSource &hive() { return m_hive; }

    // Like the other one-line forwards, this is no coroutine itself: it returns the remote
    // source's task, so results and exceptions reach the caller as that task gives them.
    QCoro::Task<std::optional<MWidget>> getWidget(QString browser, QString au)
    {
        return m_remote.getWidget(std::move(browser), std::move(au));
    }
    QCoro::Task<QList<Di>> getDi(QString browser, QString au)
    {
        return m_remote.getDi(std::move(browser), std::move(au));
    }
    QCoro::Task<std::optional<MWidget>> newWidget(QString browser, MWidget widget, QString au)
    {
        return m_remote.newWidget(std::move(browser), std::move(widget), std::move(au));
    }
    // The widget is taken by value and moved on, so a caller that passes a copy keeps its own
    // object unchanged.
    QCoro::Task<bool> updateWidget(QString browser, MWidget widget, QString au)
    {
        return m_remote.updateWidget(std::move(browser), std::move(widget), std::move(au));
    }

    // Quick replies: the server's whole list on success, which then also
    // replaces the widget's quick-reply box; none on a refusal, the box
    // untouched.
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> getQuickReplies(QString browser, QString au);
    // Answers the whole list after the change, not just the new reply, so a caller can replace
    // what it shows without a second read.
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> addQuickReply(QString browser, QString au, QuickReply reply);
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> updateQuickReply(QString browser, QString au,
                                                                       QuickReply reply);
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> deleteQuickReply(QString browser, QString au, QString id);

    // This read takes only the widget, while the matching write also needs the browser id and the
    // content as ready JSON text, which is passed on unchanged. The hooks, buttons and dialog flow
    // below follow the same pattern.
    QCoro::Task<std::optional<QList<HelpCat>>> getHelpCenter(QString wi) { return m_remote.getHelpCenter(std::move(wi)); }
    QCoro::Task<bool> setHelpCenter(QString browser, QString widget, QString json)
    {
        return m_remote.setHelpCenter(std::move(browser), std::move(widget), std::move(json));
    }
    QCoro::Task<std::optional<QList<Hook>>> getHooks(QString wi) { return m_remote.getHooks(std::move(wi)); }
    QCoro::Task<bool> setHooks(QString browser, QString widget, QString json)
    {
        return m_remote.setHooks(std::move(browser), std::move(widget), std::move(json));
    }
    QCoro::Task<std::optional<QList<MenuChat>>> getQAButtons(QString wi) { return m_remote.getQAButtons(std::move(wi)); }
    QCoro::Task<bool> setQAButton(QString browser, QString widget, QString json)
    {
        return m_remote.setQAButton(std::move(browser), std::move(widget), std::move(json));
    }
    QCoro::Task<std::optional<QList<MDialog>>> getDialogFlow(QString wi) { return m_remote.getDialogFlow(std::move(wi)); }
    // The four read variants ask for the same kinds of content as the getters but answer a
    // DocumentRead in place of an optional list.
    QCoro::Task<DocumentRead<MenuChat>> readQAButtons(QString wi) { return m_remote.readQAButtons(std::move(wi)); }
    QCoro::Task<DocumentRead<MDialog>> readDialogFlow(QString wi) { return m_remote.readDialogFlow(std::move(wi)); }
    QCoro::Task<DocumentRead<HelpCat>> readHelpCenter(QString wi) { return m_remote.readHelpCenter(std::move(wi)); }
    QCoro::Task<DocumentRead<Hook>> readHooks(QString wi) { return m_remote.readHooks(std::move(wi)); }
    QCoro::Task<bool> setDialogFlow(QString browser, QString widget, QString json)
    {
        return m_remote.setDialogFlow(std::move(browser), std::move(widget), std::move(json));
    }

    QCoro::Task<std::optional<json::Json>> setBotEmbedding(QString browser, QString wi, QString prompt)
    {
        return m_remote.setBotEmbedding(std::move(browser), std::move(wi), std::move(prompt));
    }
    // The bounds st and et are passed on as given; their order is not checked here.
    QCoro::Task<std::optional<WidgetAnalyticsModel>> getAnalytics(QString browser, QString wi, qint64 st, qint64 et)
    {
        return m_remote.getAnalytics(std::move(browser), std::move(wi), st, et);
    }
    QCoro::Task<std::optional<QMap<QString, QString>>> getInformationOfIp(QString ip)
    {
        return m_remote.getInformationOfIp(std::move(ip));
    }

    // This overload takes the whole content in memory; the next one takes a device.
    QCoro::Task<std::optional<QString>> sendFile(QString browser, QString name, QByteArray file)
    {
        return m_remote.sendFile(std::move(browser), std::move(name), std::move(file));
    }
    // The unique_ptr hands the device over for good: the caller's pointer is empty after the move,
    // so it must not count on using the device again.
    QCoro::Task<std::optional<QString>> sendFile(QString browser, QString name, std::unique_ptr<QIODevice> file)
    {
        return m_remote.sendFile(std::move(browser), std::move(name), std::move(file));
    }
    QCoro::Task<std::optional<QString>> sendVoice(QString browser, QString name, QByteArray file)
    {
        return m_remote.sendVoice(std::move(browser), std::move(name), std::move(file));
    }
    // Ownership of the device passes on here just as in sendFile.
    QCoro::Task<std::optional<QString>> sendVoice(QString browser, QString name, std::unique_ptr<QIODevice> file)
    {
        return m_remote.sendVoice(std::move(browser), std::move(name), std::move(file));
    }

    // The visitors of the given widget aus; on success the visitors box is
    // rewritten with them (the same objects) before they are answered. None
    // on a refusal, the box untouched.
    QCoro::Task<std::optional<QList<VisitorPtr>>> updateVisitors(QString browser, QStringList widgets);
    // Nothing is stored here: the callers store it.
    QCoro::Task<VisitorPtr> getVisitorFromServer(QString browser, QString au, QString wiau)
    {
        return m_remote.getVisitorFromServer(std::move(browser), std::move(au), std::move(wiau));
    }
    QCoro::Task<std::optional<QList<Visit>>> getVisitorStatics(QString browser, QString viAu)
    {
        return m_remote.getVisitorStatics(std::move(browser), std::move(viAu));
    }

    // Local boxes.
    std::shared_ptr<Box> getVisitorsBox() { return m_hive.getVisitorsBox(); }
    // Looks in the local box only and answers at once; getVisitorFromServer is the one that asks
    // the server.
    VisitorPtr getVisitor(const QString &au) { return m_hive.getVisitor(au); }
    // Writes the box without telling the server, so the next successful quick-reply operation on
    // this widget replaces what was saved here.
    bool saveQuickReply(const QString &au, const QList<QuickReplyPtr> &list) { return m_hive.saveQuickReply(au, list); }
    QList<QuickReplyPtr> internalGetQuickReplies(const QString &au) { return m_hive.internalGetQuickReplies(au); }
    // The widget's quick-reply box, open; for those who follow its changes.
    std::shared_ptr<Box> quickReplyBox(const QString &au) { return m_hive.quickReplyBox(au); }

private:
    WidgetRepository() : m_remote(m_client) {}
    // Awaits the given server call and, if it brought a list, stores it under the au; a
    // std::exception from the box write is logged and the list still answered. An exception from
    // the call itself passes to the caller with the box untouched. Both parameters are values
    // because they must outlive the wait.
    QCoro::Task<std::optional<QList<QuickReplyPtr>>> keepQuickReplies(
        QString au, QCoro::Task<std::optional<QList<QuickReplyPtr>>> call);

    // Must stay declared before m_remote, which is constructed from it: members are built in
    // declaration order and destroyed in reverse, so the client also outlives its user.
    HttpClient m_client;
    WidgetRemoteDataSource m_remote;
    WidgetHiveDataSource m_hive;
};

}  // namespace lumeno
