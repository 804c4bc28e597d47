/*
 * Turns message text into laid-out documents, each as narrow as its wrapped lines allow, and keeps
 * them in two generations. A lookup tries the current one, then the older one, and only then
 * builds; a build that finds over 300 entries first makes the current generation the old one,
 * freeing what that held. The cache owns the documents, so callers must not keep the returned
 * pointers for long.
 */
#include "ui/chat/bubble_text_layout.h"

#include "ui/utils/core/linkify.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QGuiApplication>
#include <QTextOption>

#include <cmath>

namespace lumeno {

QFont bubbleTextFont()
{
    return theme::font(theme::kBubbleTextSize, theme::kBubbleTextWeight);
}

// Frees both generations, so pointers handed out earlier are dead after this.
void BubbleTextLayout::clear()
{
    m_documents.clear();
    m_oldDocuments.clear();
}

QTextDocument *BubbleTextLayout::document(const QString &key, const QString &text, int width, const QColor &colour,
                                          const QColor &link, Qt::Alignment alignment)
{
    const QString cacheKey =
        QStringLiteral("%1@%2#%3#%4#%5").arg(key).arg(width).arg(qHash(text)).arg(colour.rgba()).arg(link.rgba());
    auto it = m_documents.find(cacheKey);
    if (it != m_documents.end())
        return it->get();
    // Sharing the document with the current generation lets it outlive the next swap.
    if (auto old = m_oldDocuments.find(cacheKey); old != m_oldDocuments.end())
        return m_documents.insert(cacheKey, *old)->get();
    // Only the rows on screen need one; a long scroll must not keep them all.
    // The previous generation stays alive so a document just handed out does too.
    if (m_documents.size() > 300)
        m_oldDocuments = std::exchange(m_documents, {});
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(bubbleTextFont());
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(QGuiApplication::layoutDirection());
    doc->setDefaultTextOption(option);
    // The style sheet affects only HTML set after it, so it must precede setHtml.
    doc->setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(colour.name(QColor::HexArgb)));
    doc->setHtml(QStringLiteral("<body>%1</body>")
                     .arg(linkifiedHtml(shownPart(text, kShownTextLength).text, LinkOptions{}, link).replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    doc->setTextWidth(width);
    // Measured after wrapping at full width: with 300 allowed, an ideal of 120.4 gives 122, the
    // extra pixel leaving room against a new wrap. The floor of 10 covers empty text.
    const int ideal = std::min(width, int(std::ceil(doc->idealWidth())) + 1);
    doc->setTextWidth(std::max(ideal, 10));
    it = m_documents.insert(cacheKey, doc);
    return it->get();
}

}  // namespace lumeno
