#include "ui/utils/linkify.h"

#include <algorithm>
#include <vector>

namespace lumeno {

namespace {

// The finder looks at every character a fixed number of times: runs of the
// characters an address is made of are measured once, from the end of the
// text, so a long run without "@", "://" or a dot costs no more than its length.

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// A domain label: letters, digits and "-".
bool isLabelChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c.unicode() == '-';
}

// The part of a mail address before "@".
bool isLocalChar(QChar c)
{
    switch (c.unicode()) {
    case '.': case '_': case '%': case '+': case '-':
        return true;
    default:
        return isAsciiLetter(c) || isDigit(c);
    }
}

// What ends an address with a scheme and a bare address's path.
bool endsAddress(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case '<': case '>': case '"': case '\'':
        return true;
    default:
        return false;
    }
}

// A character before which no bare domain starts.
bool joinsBefore(QChar c)
{
    switch (c.unicode()) {
    case '_': case '@': case '.': case '-': case '/':
        return true;
    default:
        return isAsciiLetter(c) || isDigit(c);
    }
}

bool startsWithNoCase(const QString &text, qsizetype at, QLatin1StringView prefix)
{
    return QStringView(text).mid(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0
           && text.size() - at >= prefix.size();
}

enum class Kind { Mail, Web, Bare };

struct Found {
    qsizetype start = -1;
    qsizetype end = -1;
    Kind kind = Kind::Bare;
};

class Scanner {
public:
    explicit Scanner(const QString &text, bool loose) : m_text(text), m_loose(loose)
    {
        const qsizetype n = text.size();
        m_localEnd.resize(n + 1);
        m_openEnd.resize(n + 1);
        m_labelEnd.resize(n + 1);
        m_letters.resize(n + 1);
        m_chainEnd.resize(n + 1);
        m_lastTld.resize(n + 1);
        m_localEnd[n] = m_openEnd[n] = m_labelEnd[n] = n;
        m_letters[n] = 0;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const QChar c = text.at(i);
            m_localEnd[i] = isLocalChar(c) ? m_localEnd[i + 1] : i;
            m_openEnd[i] = endsAddress(c) ? i : m_openEnd[i + 1];
            m_labelEnd[i] = isLabelChar(c) ? m_labelEnd[i + 1] : i;
            m_letters[i] = isAsciiLetter(c) ? m_letters[i + 1] + 1 : 0;
        }
        // Per label: where its chain of dotted labels ends, and the end of the
        // last later label that can close a bare domain (two letters or more).
        for (qsizetype i = n - 1; i >= 0; --i) {
            if (!isLabelChar(text.at(i)) || (i > 0 && isLabelChar(text.at(i - 1))))
                continue;
            const qsizetype e = m_labelEnd[i];
            const qsizetype next = nextLabel(i);
            m_chainEnd[i] = next < 0 ? e : m_chainEnd[next];
            const qsizetype own = m_letters[i] >= 2 ? i + std::min<qsizetype>(m_letters[i], e - i) : -1;
            const qsizetype later = next < 0 ? -1 : m_lastTld[next];
            m_lastTld[i] = later >= 0 ? later : own;
        }
    }

    // The leftmost address at or after from, as the alternatives mail, web
    // and bare domain are tried at each position in that order.
    Found next(qsizetype from) const
    {
        for (qsizetype p = from; p < m_text.size(); ++p) {
            if (const qsizetype e = mailAt(p); e >= 0)
                return {p, e, Kind::Mail};
            if (const qsizetype e = webAt(p); e >= 0)
                return {p, e, Kind::Web};
            if (m_loose) {
                if (const qsizetype e = bareAt(p); e >= 0)
                    return {p, e, Kind::Bare};
            }
        }
        return {};
    }

private:
    // The label after the one starting at i, joined to it by a single dot.
    qsizetype nextLabel(qsizetype i) const
    {
        const qsizetype e = m_labelEnd[i];
        if (e + 1 < m_text.size() && m_text.at(e) == QLatin1Char('.') && isLabelChar(m_text.at(e + 1)))
            return e + 1;
        return -1;
    }

    qsizetype mailAt(qsizetype p) const
    {
        if (startsWithNoCase(m_text, p, QLatin1StringView("mailto:"))) {
            if (const qsizetype e = mailFrom(p + 7); e >= 0)
                return e;
        }
        return mailFrom(p);
    }

    // A local part, "@" and a domain of two labels or more.
    qsizetype mailFrom(qsizetype q) const
    {
        const qsizetype at = m_localEnd[q];
        if (at == q || at >= m_text.size() || m_text.at(at) != QLatin1Char('@'))
            return -1;
        const qsizetype d = at + 1;
        if (d >= m_text.size() || !isLabelChar(m_text.at(d)) || nextLabel(d) < 0)
            return -1;
        return m_chainEnd[d];
    }

    qsizetype webAt(qsizetype p) const
    {
        qsizetype rest = -1;
        if (startsWithNoCase(m_text, p, QLatin1StringView("https://")))
            rest = p + 8;
        else if (startsWithNoCase(m_text, p, QLatin1StringView("http://")))
            rest = p + 7;
        if (rest < 0 || rest >= m_text.size() || m_openEnd[rest] == rest)
            return -1;
        return m_openEnd[rest];
    }

    // Labels joined by dots whose last taken label starts with two letters
    // or more (the domain ends after those letters), then an optional port
    // of up to five digits and an optional path.
    qsizetype bareAt(qsizetype p) const
    {
        if (!isLabelChar(m_text.at(p)) || (p > 0 && joinsBefore(m_text.at(p - 1))))
            return -1;
        const qsizetype next = nextLabel(p);
        if (next < 0 || m_lastTld[next] < 0)
            return -1;
        qsizetype e = m_lastTld[next];
        const qsizetype n = m_text.size();
        if (e + 1 < n && m_text.at(e) == QLatin1Char(':') && isDigit(m_text.at(e + 1))) {
            qsizetype d = e + 1;
            while (d < n && d - e <= 5 && isDigit(m_text.at(d)))
                ++d;
            e = d;
        }
        if (e < n && m_text.at(e) == QLatin1Char('/'))
            e = m_openEnd[e + 1];
        return e;
    }

    const QString &m_text;
    bool m_loose;
    std::vector<int> m_localEnd;  // end of the run of local-part characters from i
    std::vector<int> m_openEnd;   // the first character from i that ends an address
    std::vector<int> m_labelEnd;  // end of the label characters from i
    std::vector<int> m_letters;   // letters in a row from i
    std::vector<int> m_chainEnd;  // per label start: end of its dotted chain
    std::vector<int> m_lastTld;   // per label start: end of the last closing label from it on, or -1
};

QString stripPrefix(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
}

TextPiece linkPiece(Kind kind, const QString &address, const LinkOptions &options)
{
    if (kind == Kind::Mail) {
        const QString shown = stripPrefix(address, QStringLiteral("mailto:"));
        return {shown, QUrl(QStringLiteral("mailto:") + shown)};
    }
    const bool hasScheme = kind == Kind::Web;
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
    const Scanner scanner(text, options.looseUrl);
    qsizetype done = 0;
    for (Found m = scanner.next(0); m.start >= 0; m = scanner.next(m.end)) {
        QString address = text.mid(m.start, m.end - m.start);
        if (options.excludeLastPeriod) {
            while (address.endsWith(QLatin1Char('.')))
                address.chop(1);
        }
        TextPiece link = linkPiece(m.kind, address, options);
        if (!link.url.isValid() || address.isEmpty())
            continue;
        appendPlain(pieces, text.mid(done, m.start - done));
        pieces.append(std::move(link));
        done = m.start + address.size();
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
