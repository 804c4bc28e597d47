#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

namespace lumeno {

// How addresses in a text become links.
struct LinkOptions {
    bool humanize = true;           // shown links leave out the scheme
    bool removeWww = true;          // ... and a leading "www."
    bool looseUrl = true;           // an address without a scheme is a link too
    bool defaultToHttps = false;    // the scheme a scheme-less link opens with
    bool excludeLastPeriod = true;  // a full stop ending an address stays plain text
};

// A run of plain text, or a link with the text it shows.
struct TextPiece {
    QString text;
    QUrl url;  // empty for plain text
    bool isLink() const { return !url.isEmpty(); }
};

// Web and e-mail addresses found in the text, in order, with the plain runs
// between them. Joining the pieces' texts gives the text as shown.
QList<TextPiece> linkify(const QString &text, const LinkOptions &options = {});

// The pieces as rich text: every run escaped, links in the given colour and underlined.
QString linkifiedHtml(const QString &text, const LinkOptions &options, const QColor &linkColour);

// Only web pages and mail are handed to the browser: never files or other programs.
bool isOpenableLink(const QUrl &url);

}  // namespace lumeno
