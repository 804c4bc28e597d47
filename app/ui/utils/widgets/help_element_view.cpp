/*
 * Turns one block of a help article into a widget, chosen by the block's type string and by
 * whether it has data. Text passes through linkifiedHtml into a rich-text label, and a clicked
 * link comes back through openExternalLink. A picture widget holds just its address: every paint
 * asks the shared PictureCache, whose `changed` signal brings the next repaint. Labels and video
 * boxes take their colours from the dark flag they are built with, so a change of mode needs new
 * widgets.
 */
#include "ui/utils/widgets/help_element_view.h"

#include "ui/utils/net/external_links.h"
#include "ui/utils/core/linkify.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace lumeno {

namespace {

// A picture of the article, rounded, at most 200 high.
class ArticlePicture : public QWidget {
public:
    ArticlePicture(QUrl url, QWidget *parent) : QWidget(parent), m_url(std::move(url))
    {
        setObjectName(QStringLiteral("helpPicture"));
        setFixedHeight(theme::kArticleBlockHeight);
        connect(&PictureCache::instance(), &PictureCache::changed, this, [this](const QUrl &u) {
            if (u == m_url)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap pixmap = PictureCache::instance().picture(m_url);
        if (pixmap.isNull()) {
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()), theme::kArticleBlockRadius, theme::kArticleBlockRadius);
            paintMissingPicture(p, box, theme::isDark(this), MissingPicture::Picture);
            return;
        }
        // The picture is fitted whole into the view, centred across and kept at the top. In a view
        // of 600 x 200, an 800 x 400 picture becomes 400 x 200 and starts at x = 100; one of 1200
        // x 200 becomes 600 x 100 and leaves the lower half empty.
        const QSize size = pixmap.size().scaled(width(), height(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, 0), size);
        // The corners are rounded on the scaled picture, not on the widget, which may be wider or
        // higher than it.
        QPainterPath clip;
        clip.addRoundedRect(target, theme::kArticleBlockRadius, theme::kArticleBlockRadius);
        p.setClipPath(clip);
        p.drawPixmap(target, pixmap);
    }

private:
    QUrl m_url;
};

// The box standing for a video: a blue play mark, or a red error mark without an address.
class VideoBox : public QWidget {
public:
    VideoBox(bool playable, bool dark, QWidget *parent) : QWidget(parent), m_playable(playable), m_dark(dark)
    {
        setObjectName(QStringLiteral("helpVideoBox"));
        // Names the mark that paintEvent will draw, so it can be read without looking at pixels;
        // both must follow the same condition.
        setProperty("glyph", playable ? QStringLiteral("play") : QStringLiteral("error"));
        setFixedHeight(theme::kArticleBlockHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::palette(m_dark).articleBox);
        p.drawRoundedRect(rect(), theme::kArticleBlockRadius, theme::kArticleBlockRadius);
        // Going back 24, half of the mark's 48, from the centre puts the mark in the middle of the
        // box.
        const QRect mark(rect().center() - QPoint(24, 24), QSize(48, 48));
        paintLineIcon(p, m_playable ? LineIcon::PlayCircle : LineIcon::Error, mark,
                     m_playable ? theme::palette(m_dark).accent : theme::palette(m_dark).destructive);
    }

private:
    bool m_playable;
    bool m_dark;
};

// A text block's colour, its hint's too: white in dark mode, near-black otherwise.
QColor textColour(bool dark)
{
    return theme::palette(dark).articleText;
}

QLabel *textBlock(const QString &name, const QString &text, const QFont &font, bool dark, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFont(font);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this off, QLabel emits linkActivated instead of opening the address itself, which is
    // what brings a click to openExternalLink below.
    label->setOpenExternalLinks(false);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, textColour(dark));
    label->setPalette(pal);
    // Rich text folds a newline into a space, so each becomes a line break tag. This is done on
    // the finished HTML, so the tags do not pass through linkifiedHtml as part of the article's
    // text.
    label->setText(linkifiedHtml(text, LinkOptions{}, theme::palette(dark).link)
                       .replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // The label's own text is HTML by now; the property keeps the block as it was written.
    label->setProperty("plainText", text);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) { openExternalLink(QUrl(link)); });
    return label;
}

// The hint of an empty text block, in the block's own font and colours.
QLabel *hintBlock(const QString &name, const QString &hint, const QFont &font, bool dark, QWidget *parent)
{
    auto *label = new QLabel(hint, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, textColour(dark));
    label->setPalette(pal);
    label->setProperty("plainText", hint);
    // Tells a hint from real text, since both carry the same object name and a plainText property.
    label->setProperty("hint", true);
    return label;
}

}  // namespace

QWidget *toWidget(const HelpElement &element, const AppLocalizations &l10n, bool dark, QWidget *parent)
{
    if (element.type == QLatin1String("title")) {
        const QFont font = theme::font(theme::kArticleTitleSize, 700);
        if (element.data.isEmpty())
            return hintBlock(QStringLiteral("helpTitle"),
                             pickText(l10n, "عنوان را وارد کنید", "Enter the title"),
                             font, dark, parent);
        return textBlock(QStringLiteral("helpTitle"), element.data, font, dark, parent);
    }
    if (element.type == QLatin1String("paragraph")) {
        const QFont font = theme::font(theme::kArticleParagraphSize, theme::kArticleParagraphWeight);
        if (element.data.isEmpty())
            return hintBlock(QStringLiteral("helpParagraph"),
                             pickText(l10n, "پاراگراف را وارد نمایید", "Enter the paragraph"),
                             font, dark, parent);
        return textBlock(QStringLiteral("helpParagraph"), element.data, font, dark, parent);
    }
    if (element.type == QLatin1String("picture") && !element.data.isEmpty())
        return new ArticlePicture(QUrl(element.data), parent);
    // A picture gets here only with empty data, so it shows the error mark; the video types show
    // the play mark when they have data and the error mark when they do not.
    if (element.type == QLatin1String("video") || element.type == QLatin1String("aparat") ||
        element.type == QLatin1String("picture"))
        return new VideoBox(!element.data.isEmpty(), dark, parent);
    // An unknown type still gives a real widget, of no height, so the result is never null and
    // takes no room of its own.
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("helpEmpty"));
    empty->setFixedHeight(0);
    return empty;
}

}  // namespace lumeno
