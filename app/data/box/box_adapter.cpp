/*
 * Registers adapters and finds the one for a record; the array by type id owns them, the map by
 * class only borrows.
 */
#include "data/box/box_adapter.h"

#include "data/box_record.h"

namespace lumeno {

void BoxAdapterRegistry::add(std::unique_ptr<BoxAdapter> adapter)
{
    const int id = adapter->typeId();
    // All three checks come before the first change, so a refused adapter leaves the registry as
    // it was.
    if (id > kBoxMaxTypeId)
        throw BoxError(QStringLiteral("Type id %1 is outside 0 to %2.").arg(id).arg(kBoxMaxTypeId));
    if (m_byId[id])
        throw BoxError(QStringLiteral("An adapter for type id %1 is already registered.").arg(id));
    if (m_byType.count(adapter->recordType()))
        throw BoxError(QStringLiteral("This record class already has an adapter."));
    // Must precede the move below, which empties the pointer read here.
    m_byType.emplace(adapter->recordType(), adapter.get());
    m_byId[id] = std::move(adapter);
}

const BoxAdapter *BoxAdapterRegistry::forRecord(const BoxRecord &record) const
{
    // Matches the exact class; base classes are not tried.
    const auto it = m_byType.find(typeid(record));
    return it == m_byType.end() ? nullptr : it->second;
}

}  // namespace lumeno
