#include "home_fixture.h"

#include "support/memory_credential_store.h"

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "server/cipher.h"
#include "ui/utils/core/listerners_manager.h"

#include <QTest>
#include <QUuid>

namespace lumeno::test {

namespace {

// Notes the address and does nothing else: it reports position and duration 0 and is never
// playing, so no test can wait for a sound to end.
class RecordingPlayer : public platform::AudioPlayer {
public:
    RecordingPlayer(QStringList *played, QObject *parent) : platform::AudioPlayer(parent), m_played(played) {}
    void play(const QUrl &source) override { m_played->append(source.toString()); }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    bool isPlaying() const override { return false; }

private:
    // Borrowed from the RecordingAudio that made the player, which therefore has to outlive it.
    QStringList *m_played;
};

}  // namespace

std::unique_ptr<platform::AudioPlayer> RecordingAudio::create(QObject *parent)
{
    return std::make_unique<RecordingPlayer>(&played, parent);
}

Json recordObject(const QString &time, const QString &type, const QString &data, const QStringList &receivers,
                  const QString &from, bool plain)
{
    Json map = Json::object();
    map["time"] = time.toStdString();
    map["type"] = type.toStdString();
    // Only the data is ciphered, the other fields stay readable. The "node" mark below has to
    // agree with this choice, since it tells the reader to skip the decoder.
    map["data"] = (plain ? data : theEncoder(data)).toStdString();
    map["receivers"] = json::dump(json::textList(receivers));
    map["from"] = from.toStdString();
    if (plain)
        map["node"] = "true";
    return map;
}

MStream record(const QString &time, const QString &type, const QString &data, const QStringList &receivers,
               const QString &from)
{
    // Takes the default, ciphered form, so the data passes through theEncoder and back through
    // theDecoder as it would for a real event.
    return MStream::fromJson(recordObject(time, type, data, receivers, from), theDecoder);
}

QString messageData(const QString &id, const QString &type, const QString &data, const QString &from,
                    const QString &visitor, const QString &time, const QString &channel)
{
    Json m = Json::object();
    m["id"] = id.toStdString();
    m["type"] = type.toStdString();
    m["data"] = data.toStdString();
    // The reply and the department are the same for every message built here; a test that needs
    // others has to change the JSON itself.
    m["reply"] = "0";
    m["from"] = from.toStdString();
    m["time"] = time.toStdString();
    m["visitor"] = visitor.toStdString();
    m["channel"] = channel.toStdString();
    m["department"] = "firstDefault";
    return json::dumpText(m);
}

QString presenceData(bool typing, const QString &url, const QString &title, const QString &typingVal)
{
    Json d = Json::object();
    d["name"] = "widget";
    // A real JSON boolean, unlike the other values, which are texts.
    d["is-typing"] = typing;
    d["is-typing-val"] = typingVal.toStdString();
    d["pg-url"] = url.toStdString();
    d["pg-tit"] = title.toStdString();
    return json::dumpText(d);
}

QString HomeFixture::soundAddress(int n) const
{
    // Written out: the web root, the two slashes of the base address, then the file.
    return QStringLiteral("http://127.0.0.1:%1//php/fx/%2.mp3").arg(m_standIn.port()).arg(n);
}

StateLog::StateLog(HomeBloc &bloc)
{
    // The controller is the context object, so the connection ends with it, not with the log. The
    // log must stay at its address for as long as the controller can publish. States from before
    // the log was made are not in it.
    QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this, b = &bloc] { states.push_back(b->state()); });
}

StreamLog::StreamLog(HomeStream *stream)
{
    stream->listen([this](const HomeStreamItem &item) { items.append(item); });
}

QStringList StreamLog::controls() const
{
    QStringList out;
    for (const auto &item : items) {
        for (const char *c : {kMoveMode, kMoveModeCanceled, kClosedNow}) {
            if (isControlItem(item, c))
                out << QString::fromLatin1(c);
        }
    }
    return out;
}

QList<QStringList> StreamLog::presenceLists() const
{
    QList<QStringList> out;
    for (const auto &item : items) {
        // Leaves out exactly the items that controls() reports, so the two lists together account
        // for the whole stream. A presence list without entries still adds an empty list.
        if (isControlItem(item, kMoveMode) || isControlItem(item, kMoveModeCanceled) || isControlItem(item, kClosedNow))
            continue;
        QStringList aus;
        for (const auto &entry : item)
            aus << entryValue(entry, QStringLiteral("au"));
        out << aus;
    }
    return out;
}

bool HomeFixture::start()
{
    // Checked before anything process-wide is touched: when a folder or the service fails, the box
    // store and the audio services stay as they were.
    if (!m_boxes.isValid() || !m_prefs.isValid() || !m_standIn.start())
        return false;
    initBoxStore(m_boxes.path());
    // The services share this one object from now on, which is why reset clears its list and does
    // not replace the object.
    platform::services().audioPlayer1 = audio;
    return true;
}

void HomeFixture::reset(const QString &operatorAu)
{
    m_standIn.reset();
    restarts = 0;
    audio->played.clear();
    // Counts restarts instead of performing them. The function is process-wide and holds this
    // fixture, so the fixture must outlive whatever may ask for a restart.
    HomeBloc::restarter() = [this] { ++restarts; };
    // A new random file name for each case, so no preference carries over from the one before.
    usePreferenceFile(m_prefs.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    auto store = std::make_unique<MemoryCredentialStore>();
    // Taken before the store is moved away, so that storedLogin can still look inside. It stays
    // valid only while that store is installed; the next reset replaces both.
    m_credentials = store.get();
    store->values[modeKey(QStringLiteral("AU"))] = QStringLiteral("token-of-") + operatorAu;
    setCredentialStore(std::move(store));
    // With an empty au the repository keeps the operator it had, though the store above still
    // receives a token, the bare prefix.
    if (!operatorAu.isEmpty())
        OperatorRepository::instance().au(operatorAu);
    if (viListBox())
        viListBox()->clear();
}

std::unique_ptr<HomeBloc> HomeFixture::makeBloc()
{
    // Only the controller is new. The repositories are shared instances, so what one controller
    // loaded is there for the next.
    return std::make_unique<HomeBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                      VisitorRepository::instance(), AppRepository::instance());
}

QList<Json> HomeFixture::requestsOf(const QString &path) const
{
    QList<Json> out;
    for (const auto &r : received()) {
        if (r.value("path", std::string()) == path.toStdString())
            out << r;
    }
    return out;
}

QString HomeFixture::storedLogin() const
{
    const auto it = m_credentials->values.find(modeKey(QStringLiteral("AU")));
    // The marker text separates a login that was removed from one stored as an empty text. Needs
    // an earlier reset, which sets the pointer.
    return it == m_credentials->values.end() ? QStringLiteral("<none>") : it->second;
}

VisitorPtr boxed(const QString &au)
{
    return WidgetRepository::instance().getVisitor(au);
}

QStringList messageIds(const QString &channel)
{
    QStringList out;
    for (const auto &m : VisitorRepository::instance().getMessageBox(channel)->records<Message>())
        out << m->id;
    return out;
}

QString text(const Json &value)
{
    // A JSON text comes back without its quotes, anything else as its JSON form: the number 12
    // gives 12, a null gives the word null.
    return value.is_string() ? json::toQString(value) : QString::fromStdString(value.dump());
}

bool waitForSession(const StateLog &log, int sessions, int timeoutMs)
{
    // A failed load ends the wait early, and the count then decides the result: with sessions 2,
    // one HomeShowApp followed by HomeLoadFailed returns false at once, not after the whole
    // timeout. A failure already in the log counts as well, so a second load is best watched with
    // a new log.
    return QTest::qWaitFor([&] { return log.countOf<HomeShowApp>() >= sessions || log.last<HomeLoadFailed>(); },
                           timeoutMs)
           && log.countOf<HomeShowApp>() >= sessions;
}

}  // namespace lumeno::test
