#pragma once

#include "stand_in.h"
#include "wait_for.h"

#include "data/json.h"
#include "data/message_stream.h"
#include "platform/services.h"
#include "ui/home/home_bloc.h"
#include "ui/home/home_states.h"
#include "ui/utils/core/home_stream.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace lumeno::test {

using json::Json;

inline const QString kSara = QStringLiteral("opsara0001");  // creator of both sample widgets
inline const QString kMaryam = QStringLiteral("visita0001");  // a visitor on Sara, in the shop's "firstDefault"
inline const QString kJohn = QStringLiteral("opjohn0002");  // member of the shop, first step pending
inline const QString kShopWidget = QStringLiteral("wishop0001");
inline const QString kBlogWidget = QStringLiteral("wiblog0002");

class MemoryCredentialStore;

// The audio edge: players that only write down what they were asked to play.
class RecordingAudio : public platform::AudioPlayerFactory {
public:
    QStringList played;
    std::unique_ptr<platform::AudioPlayer> create(QObject *parent = nullptr) override;
};

// A record as the socket's "message" event carries it: data ciphered, or
// plain with "node" "true".
Json recordObject(const QString &time, const QString &type, const QString &data, const QStringList &receivers,
                  const QString &from, bool plain = false);
MStream record(const QString &time, const QString &type, const QString &data,
               const QStringList &receivers = {}, const QString &from = {});
// A message record's data: the JSON text of a message.
QString messageData(const QString &id, const QString &type, const QString &data, const QString &from,
                    const QString &visitor, const QString &time, const QString &channel);
// The data of a visitor's presence.
QString presenceData(bool typing, const QString &url, const QString &title, const QString &typingVal = {});

// Every state a controller published, in order.
class StateLog {
public:
    explicit StateLog(HomeBloc &bloc);
    std::vector<HomeState> states;
    int count() const { return int(states.size()); }
    template <class T>
    int countOf() const
    {
        int n = 0;
        for (const auto &s : states)
            n += std::holds_alternative<T>(s) ? 1 : 0;
        return n;
    }
    template <class T>
    const T *last() const
    {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (const T *s = std::get_if<T>(&*it))
                return s;
        }
        return nullptr;
    }
};

// Every item of the home stream, as "au" of the first entry for controls or
// the list of aus for a presence list.
class StreamLog {
public:
    explicit StreamLog(HomeStream *stream);
    QList<HomeStreamItem> items;
    QStringList controls() const;
    QList<QStringList> presenceLists() const;
};

// The stand-in, a box store in a temporary folder, preferences of a fresh
// file and a credential store in memory; the stored operator is Sara.
class HomeFixture {
public:
    bool start();
    // Before each test: the stand-in's seed, fresh preferences, an empty visitors box.
    void reset(const QString &operatorAu = kSara);

    StandIn &standIn() { return m_standIn; }
    std::unique_ptr<HomeBloc> makeBloc();
    // What the service received since the last reset, keys in arrival order.
    Json received() const { return m_standIn.receivedInOrder(); }
    // The requests of one operation path since the last reset.
    QList<Json> requestsOf(const QString &path) const;
    QString storedLogin() const;
    int restarts = 0;
    QString boxFolder() const { return m_boxes.path(); }
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    // The address of a sound file on the stand-in's web server.
    QString soundAddress(int n) const;

private:
    StandIn m_standIn;
    QTemporaryDir m_boxes;
    QTemporaryDir m_prefs;
    MemoryCredentialStore *m_credentials = nullptr;
};

// The head of that au in the visitors box, or null.
VisitorPtr boxed(const QString &au);
// The ids of a conversation's box, in key order.
QStringList messageIds(const QString &channel);
QString text(const Json &value);

// A loaded session: the load has published its second HomeShowApp.
bool waitForSession(const StateLog &log, int sessions = 2, int timeoutMs = 15000);

}  // namespace lumeno::test
