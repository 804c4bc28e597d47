/*
 * Measures and paints the special parts of a chat message: the quoted reply, the file card or
 * picture, and the voice player. The reply and file functions work from their arguments and, for
 * pictures, from the shared PictureCache, so the same message can change height once its picture
 * has loaded. PlayerWidget is the part with a state: press creates its audio player when first
 * needed, follow ties the player's signals to the icon, and changed tells the view to paint again.
 * Painting follows a right-to-left order, with the leading item on the right.
 */
#include "ui/chat/content_views.h"

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/core/message_display.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/core/sizes.h"
#include "ui/utils/widgets/theme.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>

namespace lumeno {

// Finds the quoted message by its id among the messages at hand. The result is empty when there is
// no reply, when the id is "0" or when the quoted message is not in the list. Entries are
// dereferenced unchecked, so the list must not hold null.
QString ReplyWidget::previewText(const Message &message, const QList<MessagePtr> &messages,
                                 const AppLocalizations &l10n)
{
    if (!message.reply || *message.reply == QLatin1String("0"))
        return {};
    for (const MessagePtr &m : messages) {
        if (m->id == *message.reply) {
            try {
                // Making the preview may throw; an empty quote is shown then, rather than letting
                // the exception out into layout or painting.
                return shownPart(messagePreviewTextMode(m.get(), l10n), kShownLineLength).text;
            } catch (const std::exception &) {
                return {};
            }
        }
    }
    return {};
}

// A rough width of 11 pixels for each UTF-16 unit, without font metrics: 20 characters give 220,
// and short texts get at least 100. There is no upper bound here, so the caller has to limit it to
// the space it has.
int ReplyWidget::width(const Message &message)
{
    int w = int(11 * message.data.size());
    if (message.type == QLatin1String("FILE")) {
        static const QRegularExpression picture(QStringLiteral(".jpg|.png|.jpeg"));
        // A file that is not a picture is measured by its name plus 60 pixels: "a.pdf" gives 5 *
        // 11 + 60 = 115.
        if (!message.file.url.contains(picture))
            w = int(11 * message.file.name.size() + 60);
    }
    return std::max(100, w);
}

void ReplyWidget::paint(QPainter &p, const QRect &rect, const QString &text, bool dark, bool visitorSide)
{
    // White text serves both the dark theme and the visitor's side; the shade behind it is chosen
    // by the same flag so that the two stay readable together.
    const bool white = dark || visitorSide;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(white ? theme::kReplyShadeOnColour : theme::kReplyShade));
    p.drawRoundedRect(rect, 8, 8);
    QColor colour = white ? QColor(Qt::white) : QColor(Qt::black);
    colour.setAlphaF(0.75);
    p.setPen(colour);
    p.setFont(theme::font(theme::kChatSmallTextSize + 1, 300));
    const QRect inner = rect.adjusted(8, 0, -8, 0);
    // Simplified first, so that line breaks in the quote become spaces and it can be cut to one
    // line.
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignRight,
               QFontMetrics(p.font()).elidedText(text.simplified(), Qt::ElideRight, inner.width()));
    p.restore();
}

// Collects what the card shows, judging the type by the name alone: "photo.JPG" gives the
// extension "jpg", counts as a picture and reads "JPG File". Only the part after the last dot
// counts, and a name without a dot becomes "unknown".
FileWidget::Info FileWidget::read(const Message &message)
{
    Info info;
    info.name = message.file.name;
    info.url = message.file.url;
    info.size = message.file.size;
    const int dot = int(info.name.lastIndexOf(QLatin1Char('.')));
    // The extension is the visitor's text: laid out whole, a megabyte of it stalls every paint.
    info.extension = dot >= 0 ? shownLine(info.name.mid(dot + 1)).toLower() : QStringLiteral("unknown");
    info.picture = info.extension == QLatin1String("png") || info.extension == QLatin1String("jpeg") ||
                   info.extension == QLatin1String("jpg");
    info.kindText = info.extension.toUpper() + QStringLiteral(" File");
    info.sizeText = getFileSizeString(info.size).toUpper();
    return info;
}

QUrl FileWidget::previewAddress(const QString &url)
{
    // replace works in place, so it is done on a copy and the message's own address stays as it
    // was.
    return QUrl(QString(url).replace(QStringLiteral("http://"), QStringLiteral("https://")));
}

int FileWidget::cardWidth(double maxWidth)
{
    return int(std::min<double>(kCardMaxWidth, maxWidth));
}

int FileWidget::nameWidth(double maxWidth)
{
    // Up to 300 the name gets what 150 pixels for the rest leave, but never under 40: 260 gives
    // 110, and 180 gives 40. Above 300 it is a fixed 200.
    return int(maxWidth > 300 ? 200 : std::max(40.0, maxWidth - 150));
}

// Gives the height for a width, keeping the picture's proportions up to twice the width. At a
// width of 200 a picture of 400 by 300 takes 150, and one of 100 by 500 stops at 400 instead of
// 1000. Until it is loaded the height is a stand-by 120, so the layout must be measured again when
// the picture arrives.
int FileWidget::pictureHeight(const QUrl &preview, int width)
{
    const QPixmap pixmap = PictureCache::instance().picture(preview);
    if (pixmap.isNull() || pixmap.width() == 0)
        return int(width * 0.6);
    return std::min(int(std::lround(double(width) * pixmap.height() / pixmap.width())), width * 2);
}

void FileWidget::paintCard(QPainter &p, const QRect &rect, const Info &info, double maxWidth, bool whiteText)
{
    const QColor text = whiteText ? QColor(Qt::white) : QColor(Qt::black);
    QColor light = text;
    light.setAlphaF(0.7);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Reading order from the right: download icon, texts, badge on the left.
    const QRect download(rect.right() - 24, rect.center().y() - 12, 24, 24);
    paintLineIcon(p, LineIcon::Download, download, text);
    const QRect badge(rect.left(), rect.center().y() - 20, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(theme::kChatAccent));
    p.drawEllipse(badge);
    paintLineIcon(p, LineIcon::File, badge.adjusted(9, 9, -9, -9), Qt::white);
    // The name is also held to the real gap between badge and icon, which can be narrower than
    // nameWidth allows.
    const int nameW = std::min(nameWidth(maxWidth), download.left() - badge.right() - 16);
    const QRect texts(badge.right() + 8, rect.top(), download.left() - 8 - badge.right() - 8, rect.height());
    const QFont bold = theme::font(theme::kBubbleTextSize, 700);
    const QFont small = theme::font(theme::kChatSmallTextSize, 300);
    const QFontMetrics fm(bold);
    const QString name = fm.elidedText(shownLine(info.name), Qt::ElideRight, nameW);
    const QString line = info.kindText + QStringLiteral("  \u2022  ") + info.sizeText;
    // One column after the download icon, as wide as its wider line; both
    // lines stand at its end, beside the badge.
    const int columnW = std::min(texts.width(), std::max(fm.horizontalAdvance(name), QFontMetrics(small).horizontalAdvance(line)));
    // right() is the last pixel inside, hence the + 1. In a card over 0 to 299 the texts span 47
    // to 266, so a column of 100 pixels covers 167 to 266.
    const QRect column(texts.right() + 1 - columnW, texts.top(), columnW, texts.height());
    p.setFont(bold);
    p.setPen(text);
    p.drawText(QRect(column.left(), column.top() + 6, column.width(), fm.height()),
               Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(small);
    p.setPen(light);
    p.drawText(QRect(column.left(), column.top() + 8 + fm.height(), column.width(), 18),
               Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, line);
    p.restore();
}

// Draws the loaded picture, or a placeholder in the same rounded box while there is none. Only a
// failed download adds words to the placeholder.
void FileWidget::paintPicture(QPainter &p, const QRect &rect, const QUrl &preview, const QString &name, bool dark)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, 10, 10);
    p.setClipPath(clip);
    const QPixmap pixmap = PictureCache::instance().picture(preview);
    if (pixmap.isNull()) {
        paintMissingPicture(p, clip, dark, MissingPicture::Picture);
        // Failed, not still on its way: the same box would read as "wait".
        if (PictureCache::instance().status(preview) == PictureCache::Status::Failed) {
            p.setPen(theme::palette(dark).bodyText);
            p.setFont(theme::font(theme::kChatSmallTextSize, 400));
            const QFontMetrics fm(p.font());
            const int line = fm.height();
            const int width = rect.width() - 2 * theme::kBubblePadding;
            // Under the camera, which keeps the middle.
            QRect below(rect.left() + theme::kBubblePadding, rect.center().y() + std::min(rect.height() / 5, 24) + 4,
                        width, line);
            p.drawText(below, Qt::AlignCenter,
                       fm.elidedText(pickText("بارگیری تصویر ممکن نشد",
                                              "The picture could not be loaded"),
                                     Qt::ElideRight, width));
            // The name is added only if a second line still fits inside the box.
            if (!name.isEmpty() && below.bottom() + line < rect.bottom()) {
                below.translate(0, line);
                drawTypedText(p, below, Qt::AlignCenter,
                              fm.elidedText(shownPart(name, kShownLineLength).text, Qt::ElideMiddle, width));
            }
        }
    } else {
        // Scaled to device pixels so that it stays sharp on dense screens: a box of 200 by 150 at
        // a ratio of 2 asks for 400 by 300.
        p.drawPixmap(rect, pixmap.scaled(rect.size() * p.device()->devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                         Qt::SmoothTransformation));
    }
    p.restore();
}

PlayerWidget::PlayerWidget(QString messageId, QObject *parent) : QObject(parent), m_messageId(std::move(messageId)) {}

PlayerWidget::~PlayerWidget() = default;

qint64 PlayerWidget::sliderMaximum() const
{
    return m_player && m_player->duration() > 0 ? m_player->duration() : kUnknownDuration;
}

qint64 PlayerWidget::sliderValue() const
{
    // The position can run past the reported duration, so it is held inside the slider's range.
    // clamp needs the upper end not to be below 0, which kUnknownDuration must respect.
    return m_player ? std::clamp<qint64>(m_player->position(), 0, sliderMaximum()) : 0;
}

// One button with three outcomes: a playing recording pauses, one stopped before its end resumes,
// and otherwise the source is played from its address. The source is looked at only in the last
// case.
void PlayerWidget::press(const QString &source)
{
    if (m_player && m_player->isPlaying()) {
        m_player->pause();
        m_icon = Icon::Play;
        Q_EMIT changed();
        return;
    }
    // Compared in whole seconds, so a stop just short of the end counts as finished: 12100 of
    // 12400 ms are both second 12 and start anew, while 5000 resumes.
    if (m_player && m_player->duration() > 0 && m_player->duration() / 1000 != m_player->position() / 1000) {
        m_player->resume();
        m_icon = Icon::Pause;
        Q_EMIT changed();
        return;
    }
    // Recordings come from the web server; nothing else is fed to the player.
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (!m_player) {
        auto factory = platform::services().audioPlayer1;
        if (!factory)
            return;
        // The player is created once and kept for later presses, so follow connects its signals
        // only once.
        m_player = factory->create(nullptr);
        follow();
    }
    m_player->play(url);
    // The icon changes at once, before any sound is confirmed; the failed handler in follow sets
    // it back.
    m_icon = Icon::Pause;
    Q_EMIT changed();
}

void PlayerWidget::seek(double ms)
{
    if (m_player)
        m_player->seek(qint64(ms));
    // Sent even without a player, so that a moved slider is painted again from sliderValue, which
    // is 0 then.
    Q_EMIT changed();
}

// Wires the player's signals to the icon and to changed. Must run once for each player, since a
// second run would handle each signal twice.
void PlayerWidget::follow()
{
    platform::AudioPlayer *player = m_player.get();
    // Both a position equal to the duration and the finished signal lead here, possibly for the
    // same playback; a second run sets the same icon and position again.
    auto atEnd = [this, player] {
        m_icon = Icon::Play;
        player->seek(0);
        player->stop();
        Q_EMIT changed();
    };
    connect(player, &platform::AudioPlayer::positionChanged, this, [this, player, atEnd](qint64 position) {
        // The duration must be known first, or a position of 0 with a duration of 0 would pass for
        // the end.
        if (player->duration() > 0 && position == player->duration())
            atEnd();
        else
            Q_EMIT changed();
    });
    connect(player, &platform::AudioPlayer::durationChanged, this, &PlayerWidget::changed);
    // The last position reported can fall short of the duration.
    connect(player, &platform::AudioPlayer::finished, this, atEnd);
    connect(player, &platform::AudioPlayer::failed, this, [this] {
        m_icon = Icon::Play;
        Q_EMIT changed();
    });
}

QRect PlayerWidget::buttonRect(const QRect &row)
{
    // The button stands first in reading order: on the right.
    return QRect(row.right() - kButton + 1, row.center().y() - kButton / 2, kButton, kButton);
}

QRect PlayerWidget::sliderRect(const QRect &row)
{
    // Fills the row up to 10 pixels before the button; a changed button size moves the slider's
    // end with it.
    return QRect(row.left(), row.center().y() - 8, row.width() - kButton - 10, 16);
}

void PlayerWidget::paint(QPainter &p, const QRect &row, bool whiteText) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect button = buttonRect(row);
    p.setPen(Qt::NoPen);
    p.setBrush(whiteText ? QColor(Qt::white) : QColor::fromRgba(theme::kChatAccent));
    p.drawEllipse(button);
    const QColor glyph = whiteText ? QColor::fromRgba(theme::kChatAccent) : QColor(Qt::white);
    // The glyph shows what a press will do, not the current state: Play while silent, Pause while
    // playing.
    paintLineIcon(p, m_icon == Icon::Play ? LineIcon::Play : LineIcon::Pause, button.adjusted(8, 8, -8, -8),
                 glyph);
    const QRect slider = sliderRect(row);
    QColor track = whiteText ? QColor(Qt::white) : QColor(Qt::black);
    track.setAlphaF(0.25);
    const int y = slider.center().y();
    p.setBrush(track);
    p.drawRoundedRect(QRect(slider.left(), y - 2, slider.width(), 4), 2, 2);
    // Right to left: the played part grows from the right.
    const double done = double(sliderValue()) / double(std::max<qint64>(1, sliderMaximum()));
    const int doneWidth = int(slider.width() * done);
    p.setBrush(whiteText ? QColor(Qt::white) : QColor::fromRgba(theme::kChatAccent));
    p.drawRoundedRect(QRect(slider.right() - doneWidth, y - 2, doneWidth, 4), 2, 2);
    p.drawEllipse(QPoint(slider.right() - doneWidth, y), 6, 6);
    p.restore();
}

}  // namespace lumeno
