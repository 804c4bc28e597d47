#pragma once

#include "data/box/box_key.h"

#include <memory>

namespace lumeno {

class Box;

// Base of the records kept in local boxes (Message, Visitor, QuickReply).
// Records are shared live objects: every holder of a stored record sees its
// changes. The box store attaches a record to its box and key; the records
// themselves know nothing of files.
class BoxRecord : public std::enable_shared_from_this<BoxRecord> {
public:
    BoxRecord() = default;
    // A copy is a new record in no box.
    BoxRecord(const BoxRecord &) : std::enable_shared_from_this<BoxRecord>() {}
    BoxRecord &operator=(const BoxRecord &) { return *this; }
    virtual ~BoxRecord() = default;

    // The box the record was read from or added to, or null when it is in
    // none. A closed box still answers, so that saving reports it.
    const std::shared_ptr<Box> &box() const { return m_box; }
    bool isInBox() const { return m_box != nullptr; }
    // Its key in that box; meaningful only while isInBox().
    const BoxKey &key() const { return m_key; }

    // Rewrites the record under its own key. Throws BoxError when it is in
    // no box or its box is closed.
    void save();
    // Removes the record from its box. Throws like save().
    void deleteFromBox();

private:
    friend class Box;
    std::shared_ptr<Box> m_box;
    BoxKey m_key;
};

}  // namespace lumeno
