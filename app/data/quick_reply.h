#pragma once

#include "data/box_record.h"
#include "data/json.h"

#include <QString>

#include <memory>

namespace lumeno {

// A canned answer of a widget, kept in the widget's quick-reply box.
class QuickReply : public BoxRecord {
public:
    QuickReply() = default;
    QuickReply(QString id, QString title, QString content);

    QString id;       // empty for a reply the server has not stored yet
    QString title;
    QString content;  // the text put into the composer

    static std::shared_ptr<QuickReply> fromJson(const json::Json &map);
    json::Json toJsonObject() const;
    QString toJson() const;
};

using QuickReplyPtr = std::shared_ptr<QuickReply>;

}  // namespace lumeno
