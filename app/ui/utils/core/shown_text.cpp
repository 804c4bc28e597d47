#include "ui/utils/core/shown_text.h"

#include "ui/utils/core/linkify.h"

#include <QTextBoundaryFinder>

namespace lumeno {

namespace {

// How far back from the limit a space is looked for.
constexpr qsizetype kLookBack = 200;
// The characters after the limit that decide whether it lies inside a character.
constexpr qsizetype kContext = 32;

bool endsWord(QChar c)
{
    return c.isSpace() || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
}

// The last character boundary at or before `at`, from a window around it
// only: a megabyte is never scanned for it.
qsizetype characterBoundary(const QString &text, qsizetype at)
{
    const qsizetype window = std::min(text.size(), at + kContext);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
    finder.setPosition(at);
    if (finder.isAtBoundary())
        return at;
    const qsizetype before = finder.toPreviousBoundary();
    return before > 0 ? before : at;
}

}  // namespace

ShownText shownPart(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return {text, -1};
    qsizetype cut = -1;
    for (qsizetype i = limit - 1; i >= 0 && i >= limit - kLookBack; --i) {
        if (endsWord(text.at(i))) {
            cut = i + 1;
            break;
        }
    }
    if (cut < 0) {
        cut = characterBoundary(text, limit);
        // Cut inside a run: an address that reaches the cut would be cut too; it goes whole.
        LinkOptions exact;
        exact.humanize = false;
        exact.removeWww = false;
        const QList<TextPiece> pieces = linkify(text.left(cut), exact);
        if (!pieces.isEmpty() && pieces.constLast().isLink()) {
            const qsizetype start = cut - pieces.constLast().text.size();
            if (start > 0)
                cut = start;
        }
    }
    return {text.left(cut) + QChar(0x2026), cut};
}

}  // namespace lumeno
