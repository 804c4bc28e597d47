#include "data/repository/app_repository.h"

namespace lumeno {

AppRepository &AppRepository::instance()
{
    static AppRepository repository;
    return repository;
}

}  // namespace lumeno
