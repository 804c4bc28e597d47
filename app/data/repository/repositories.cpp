#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"

namespace lumeno {

AppRepository &AppRepository::instance()
{
    static AppRepository repository;
    return repository;
}

OperatorRepository &OperatorRepository::instance()
{
    static OperatorRepository repository;
    return repository;
}

}  // namespace lumeno
