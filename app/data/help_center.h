#pragma once

#include "data/json.h"

#include <QList>
#include <QString>

#include <optional>

// A widget's help centre: categories of articles made of blocks. One
// document per widget, uploaded whole.
namespace lumeno {

// One block of an article: "title", "paragraph", "picture", "video" or
// "aparat"; `data` is its text or the address of its picture or video.
struct HelpElement {
    QString code;
    QString type;
    QString data;

    static HelpElement fromJson(const json::Json &map);
    json::Json toJson() const;
};

// An article.
struct HelpQustion {
    QString code;
    QString title;
    QList<HelpElement> elements;
    // The widget the article belongs to; not in JSON, set by the session.
    std::optional<QString> widgetAu;

    json::Json toJson() const;
};

HelpQustion jsonToHelpQuestion(const json::Json &map);

struct HelpCat {
    QString code;
    QString title;
    QString content;
    QList<HelpQustion> questions;

    json::Json toJson() const;
};

HelpCat jsonToHelpCat(const json::Json &map);

}  // namespace lumeno
