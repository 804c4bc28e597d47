#include "data/repository/stream_repository.h"

namespace lumeno {

StreamRepository &StreamRepository::instance()
{
    // Lives as long as the process; never released.
    static auto *repository = new StreamRepository;
    return *repository;
}

}  // namespace lumeno
