#include "data/repository/app_repository.h"
#include "data/repository/visitor_repository.h"

namespace lumeno {

AppRepository &AppRepository::instance()
{
    static AppRepository repository;
    return repository;
}

VisitorRepository &VisitorRepository::instance()
{
    static VisitorRepository repository;
    return repository;
}

}  // namespace lumeno
