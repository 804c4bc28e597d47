#pragma once

#include <memory>

namespace lumeno {

// Base of the records kept in local boxes (Message, Visitor, QuickReply).
// Records are shared live objects: every holder of a stored record sees its
// changes. The box store attaches a record to its box and key; the records
// themselves know nothing of files.
class BoxRecord : public std::enable_shared_from_this<BoxRecord> {
public:
    virtual ~BoxRecord() = default;
};

}  // namespace lumeno
