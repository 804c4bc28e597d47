#pragma once

#include "data/box/box.h"
#include "data/box/box_adapter.h"

#include <QString>

#include <map>
#include <memory>

namespace lumeno {

// The boxes of one folder and the adapters of their records.
class BoxStore {
public:
    // Creates the folder (with its parents) when it does not exist.
    explicit BoxStore(const QString &folder);
    ~BoxStore();
    BoxStore(const BoxStore &) = delete;
    BoxStore &operator=(const BoxStore &) = delete;

    QString folder() const { return m_folder; }

    // Registration happens before any box opens; a type id taken twice throws.
    void registerAdapter(std::unique_ptr<BoxAdapter> adapter);

    // Opens the box of the lower-cased name, or answers it when it is open.
    std::shared_ptr<Box> open(const QString &name);
    bool isOpen(const QString &name) const;
    void closeAll();

private:
    QString m_folder;
    std::shared_ptr<BoxAdapterRegistry> m_adapters;
    std::map<QString, std::shared_ptr<Box>> m_boxes;
};

// The program's store, in the user's Documents folder.
BoxStore &boxStore();
// Sets up the program's store in that folder (created when missing) and
// registers the record adapters Message 0, Visitor 1 and QuickReply 2. Call
// it at start-up before any box opens. Throws BoxError when the folder
// cannot be made.
void initBoxStore(const QString &documentsFolder);

}  // namespace lumeno
