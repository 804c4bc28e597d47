/*
 * Splits a text into plain runs and links, and can render the result as rich text. One regular
 * expression finds candidates from left to right; each usable one becomes a link piece, while a
 * running offset marks how much of the source has been used, so the stretch before a link and the
 * tail go in as plain text. The HTML step works on these pieces and escapes them itself. The
 * scheme check stands apart: finding a link does not call it.
 */
#include "ui/utils/core/linkify.h"

#include <QRegularExpression>

namespace lumeno {

namespace {

// One pattern, tried left to right: an e-mail address, an address with a web
// scheme, then (when loose) a bare domain with an optional port and path.
const QRegularExpression &addressPattern(bool loose)
{
    // Mail stands first in the alternation: from the same starting point the bare-domain part
    // would take the piece before the "@" when it has a dot, as in "first.last".
    static const QString mail = QStringLiteral(R"((?<mail>(?:mailto:)?[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+))");
    static const QString web = QStringLiteral(R"((?<web>https?://[^\s<>"']+))");
    // The lookbehind keeps a match from starting inside a word, a path or a mail address. The last
    // label needs two letters or more, so "3.14" stays text.
    static const QString bare = QStringLiteral(
        R"((?<bare>(?<![\w@.\-/])(?:www\.)?[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}(?::\d{1,5})?(?:/[^\s<>"']*)?))");
    static const QRegularExpression strict(mail + QLatin1Char('|') + web, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression withBare(mail + QLatin1Char('|') + web + QLatin1Char('|') + bare,
                                             QRegularExpression::CaseInsensitiveOption);
    return loose ? withBare : strict;
}

QString stripPrefix(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
}

TextPiece linkPiece(const QRegularExpressionMatch &m, const QString &address, const LinkOptions &options)
{
    if (!m.captured(QStringLiteral("mail")).isEmpty()) {
        const QString shown = stripPrefix(address, QStringLiteral("mailto:"));
        return {shown, QUrl(QStringLiteral("mailto:") + shown)};
    }
    const bool hasScheme = !m.captured(QStringLiteral("web")).isEmpty();
    const QString target =
        hasScheme ? address : (options.defaultToHttps ? QStringLiteral("https://") : QStringLiteral("http://")) + address;
    QString shown = address;
    if (options.humanize)
        shown = stripPrefix(stripPrefix(shown, QStringLiteral("https://")), QStringLiteral("http://"));
    if (options.removeWww)
        shown = stripPrefix(shown, QStringLiteral("www."));
    return {shown, QUrl(target, QUrl::TolerantMode)};
}

void appendPlain(QList<TextPiece> &pieces, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && !pieces.last().isLink())
        pieces.last().text += text;
    else
        pieces.append({text, {}});
}

}  // namespace

QList<TextPiece> linkify(const QString &text, const LinkOptions &options)
{
    QList<TextPiece> pieces;
    qsizetype done = 0;
    auto it = addressPattern(options.looseUrl).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString address = m.captured(0);
        if (options.excludeLastPeriod) {
            while (address.endsWith(QLatin1Char('.')))
                address.chop(1);
        }
        TextPiece link = linkPiece(m, address, options);
        // `done` stays put on a skipped match, so its characters join the next plain run.
        if (!link.url.isValid() || address.isEmpty())
            continue;
        appendPlain(pieces, text.mid(done, m.capturedStart() - done));
        pieces.append(std::move(link));
        // Counted from the trimmed address, not the whole match: a full stop cut off above lies
        // beyond `done` and comes out as plain text.
        done = m.capturedStart() + address.size();
    }
    appendPlain(pieces, text.mid(done));
    return pieces;
}

QString linkifiedHtml(const QString &text, const LinkOptions &options, const QColor &linkColour)
{
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap;\">");
    const QString linkStyle = QStringLiteral("color: %1; text-decoration: underline;").arg(linkColour.name());
    for (const TextPiece &piece : linkify(text, options)) {
        if (!piece.isLink()) {
            html += piece.text.toHtmlEscaped();
            continue;
        }
        // One arg call for all three: the encoded address may hold sequences like "%20", which a
        // further call would take for a marker.
        html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
                    .arg(piece.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), linkStyle, piece.text.toHtmlEscaped());
    }
    return html + QStringLiteral("</div>");
}

bool isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

}  // namespace lumeno
