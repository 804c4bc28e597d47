#pragma once

#include "data/message.h"
#include "data/visitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace lumeno {

class Box;
class BoxStore;

// How messages and changed visitor details are written into the local boxes:
// one box of messages per conversation channel, and the visitors box.
class VisitoreHiveDataSource {
public:
    VisitoreHiveDataSource() = default;
    explicit VisitoreHiveDataSource(BoxStore &store) : m_store(&store) {}

    // Stores the message in the box of its channel, or of the fallback when
    // it has none, unless an entry with its id is there; answers the message.
    MessagePtr sendMessage(const MessagePtr &message, const std::optional<QString> &fallbackChannel);
    // Opens the channel's box and applies its edit log: "DELETE" entries
    // remove their target, "EDIT" entries rewrite its data.
    std::shared_ptr<Box> getMessageBox(const QString &channel);

    // Local steps after the server accepted a change of a visitor.
    // The first entry of the answer's au takes its active-op and name.
    void setActiveOp(const Visitor &answer);
    // The first entry of the au becomes "blocked"; throws when there is none.
    void blockVisitor(const QString &au);
    // The last entry of the au takes the answer's name, phone and mail (an
    // absent one as the empty text) and loses its description; throws when
    // there is none.
    void setVisitorData(const QString &au, const Visitor &answer);

private:
    BoxStore &store() const;
    std::vector<VisitorPtr> visitors() const;
    VisitorPtr firstOf(const QString &au) const;
    VisitorPtr lastOf(const QString &au) const;
    BoxStore *m_store = nullptr;  // the program's store unless a test gives one
};

}  // namespace lumeno
