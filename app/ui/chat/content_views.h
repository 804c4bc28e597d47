#pragma once

#include "data/message.h"
#include "gen_l10n/app_localizations.h"

#include <QObject>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QUrl>

#include <memory>

namespace lumeno {

namespace platform {
class AudioPlayer;
}

// The views a bubble holds. The list draws them in its rows; none of them
// talks to the chat controller.

// The one-line quote of the message a message replies to.
struct ReplyWidget {
    // The quoted row's preview; "" when there is none to show (no reply, a
    // reply to a row not displayed, or no preview).
    static QString previewText(const Message &message, const QList<MessagePtr> &messages,
                               const AppLocalizations &l10n);
    // The quote's width, before the bubble limits it.
    static int width(const Message &message);
    static constexpr int kHeight = 30;
    static void paint(QPainter &p, const QRect &rect, const QString &text, bool dark, bool visitorSide);
};

// The content of a "FILE" message: a picture preview or a file card.
struct FileWidget {
    struct Info {
        QString name;
        QString url;
        qint64 size = 0;
        QString extension;  // lower case; "unknown" without a dot
        bool picture = false;
        QString kindText;  // "PNG File", "UNKNOWN File"
        QString sizeText;  // "2 KB"
    };
    // The card of the file the message read from its data; a data that is not
    // the file object gives an empty card.
    static Info read(const Message &message);
    // The preview is always fetched over https.
    static QUrl previewAddress(const QString &url);
    static constexpr int kCardMaxWidth = 300;
    static constexpr int kCardHeight = 56;
    static int cardWidth(double maxWidth);
    static int nameWidth(double maxWidth);
    static int pictureWidth(double maxWidth) { return std::max(40, int(maxWidth - 100)); }
    // The picture's height at that width: its own proportion once it is in.
    static int pictureHeight(const QUrl &preview, int width);
    static void paintCard(QPainter &p, const QRect &rect, const Info &info, double maxWidth, bool whiteText);
    // A picture that could not be fetched says so, with the file's name when it has one.
    static void paintPicture(QPainter &p, const QRect &rect, const QUrl &preview, const QString &name, bool dark);
};

// The player of a "VOICE" message, one per message while its row lives, so
// that a new list of messages does not cut off what is playing.
class PlayerWidget : public QObject {
    Q_OBJECT
public:
    enum class Icon { Play, Pause };
    static constexpr qint64 kUnknownDuration = 200000;
    static constexpr int kHeight = 40;
    static constexpr int kButton = 34;

    explicit PlayerWidget(QString messageId, QObject *parent = nullptr);
    ~PlayerWidget() override;

    const QString &messageId() const { return m_messageId; }
    Icon icon() const { return m_icon; }
    platform::AudioPlayer *player() const { return m_player.get(); }
    qint64 sliderMaximum() const;
    qint64 sliderValue() const;

    // The button: pause, resume, or start the recording at `source`.
    void press(const QString &source);
    // The slider moved to a millisecond.
    void seek(double ms);

    static QRect buttonRect(const QRect &row);
    static QRect sliderRect(const QRect &row);
    void paint(QPainter &p, const QRect &row, bool whiteText) const;

Q_SIGNALS:
    void changed();

private:
    void follow();

    QString m_messageId;
    Icon m_icon = Icon::Play;
    std::unique_ptr<platform::AudioPlayer> m_player;
};

}  // namespace lumeno
