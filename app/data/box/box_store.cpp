/*
 * Keeps one Box per lower-cased name, so callers that open the same name share one object while it
 * is open. initBoxStore has to run before boxStore(), which throws until then, and it registers
 * the record adapters before the store can be reached.
 */
#include "data/box/box_store.h"

#include "data/box/box_error.h"
#include "data/box/box_names.h"
#include "data/box/record_adapters.h"

#include <QDir>

namespace lumeno {

namespace {

std::unique_ptr<BoxStore> &theStore()
{
    static std::unique_ptr<BoxStore> store;
    return store;
}

}  // namespace

BoxStore::BoxStore(const QString &folder)
    : m_folder(QDir::cleanPath(folder)), m_adapters(std::make_shared<BoxAdapterRegistry>())
{
    qRegisterMetaType<BoxEvent>();
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        throw BoxError(QStringLiteral("Could not create the box folder \"%1\".").arg(folder));
}

BoxStore::~BoxStore()
{
    closeAll();
}

void BoxStore::registerAdapter(std::unique_ptr<BoxAdapter> adapter)
{
    m_adapters->add(std::move(adapter));
}

std::shared_ptr<Box> BoxStore::open(const QString &name)
{
    const QString stem = boxFileStem(name);
    const auto it = m_boxes.find(stem);
    if (it != m_boxes.end() && it->second->isOpen())
        return it->second;
    // A closed box stays in the map until a fresh one replaces it here; if the open throws, the
    // map is unchanged.
    std::shared_ptr<Box> box = Box::open(m_folder, name, m_adapters);
    m_boxes[stem] = box;
    return box;
}

bool BoxStore::isOpen(const QString &name) const
{
    // The name is lowered but not checked, so one that open() refuses answers false here instead
    // of throwing.
    const auto it = m_boxes.find(name.toLower());
    return it != m_boxes.end() && it->second->isOpen();
}

void BoxStore::closeAll()
{
    for (auto &[name, box] : m_boxes)
        box->close();
    m_boxes.clear();
}

BoxStore &boxStore()
{
    if (!theStore())
        throw BoxError(QStringLiteral("The box store has not been set up."));
    return *theStore();
}

void initBoxStore(const QString &documentsFolder)
{
    // The new store is complete before the old one closes, so a throw up to here leaves the old
    // one in use.
    auto store = std::make_unique<BoxStore>(documentsFolder);
    registerRecordAdapters(*store);
    if (theStore())
        theStore()->closeAll();
    theStore() = std::move(store);
}

}  // namespace lumeno
