/*
 * Closes a controller once, whether by call or by destruction.
 */
#include "ui/utils/core/bloc.h"

namespace lumeno {

BlocBase::BlocBase(QObject *parent) : QObject(parent) {}

BlocBase::~BlocBase()
{
    // During this destructor the virtual onClose resolves to BlocBase's own; a derived override
    // runs only on an earlier close.
    close();
}

void BlocBase::close()
{
    if (m_closed)
        return;
    m_closed = true;
    onClose();
    Q_EMIT closed();
}

}  // namespace lumeno
