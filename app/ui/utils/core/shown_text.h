#pragma once

#include <QString>

namespace lumeno {

// A visitor can send a megabyte in one run, and laying out a run with no
// break opportunity costs the square of its length: screens lay out at most
// this much of a text. What is copied, sent or stored stays the whole text.
constexpr qsizetype kShownTextLength = 4000;  // a bubble and its open text
constexpr qsizetype kShownLineLength = 1000;  // a one-line preview, elided to its width after

// The part of a text that is laid out.
struct ShownText {
    QString text;         // the whole text, or its beginning and "…"
    qsizetype cut = -1;   // where the beginning ends in the whole text; -1 when nothing is cut
    bool isCut() const { return cut >= 0; }
};

// A text longer than the limit keeps its beginning and ends in "…": cut
// after a space where one is near, never inside a character nor inside a
// web or mail address (which would link to a wrong one).
ShownText shownPart(const QString &text, qsizetype limit);

// What a one-line place and a wrapping place lay out of a text.
inline QString shownLine(const QString &text) { return shownPart(text, kShownLineLength).text; }
inline QString shownWrapped(const QString &text) { return shownPart(text, kShownTextLength).text; }

// A caption and the value it names on one line. The value is isolated, so it
// keeps its own direction and stays whole: an address in a Persian row reads
// "/cart", not "cart/". A condition without a value is its caption alone.
inline QString captionedValue(const QString &caption, const QString &value)
{
    if (value.isEmpty())
        return caption;
    return caption + QLatin1Char(' ') + QChar(0x2068) + value + QChar(0x2069);
}

}  // namespace lumeno
