/*
 * Builds the visitor repository on first use and answers that same object.
 */
#include "data/repository/visitor_repository.h"

namespace lumeno {

VisitorRepository &VisitorRepository::instance()
{
    static VisitorRepository repository;
    return repository;
}

}  // namespace lumeno
