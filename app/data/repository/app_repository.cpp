#include "data/repository/app_repository.h"

namespace lumeno {

AppRepository &AppRepository::instance()
{
    // Lives as long as the process: its client must not outlast the event loop's teardown.
    static AppRepository *repository = new AppRepository;
    return *repository;
}

}  // namespace lumeno
