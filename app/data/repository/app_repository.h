#pragma once

#include "data/source/sp_data_sources.h"

namespace lumeno {

// Process-wide, created on first use.
class AppRepository {
public:
    static AppRepository &instance();

    bool dark(std::optional<bool> value = std::nullopt) { return m_sp.dark(value); }

private:
    AppRepository() = default;
    AppSpDataSource m_sp;
};

}  // namespace lumeno
