#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumeno {

// Hands what the freed memory of a large value leaves unused back to the
// system: the heaps of the threads that built it stay mapped otherwise.
inline void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The same on a pool thread, after a large rewrite freed many small records.
inline void returnFreedMemoryLater()
{
    QThreadPool::globalInstance()->start(returnFreedMemory);
}

// Frees a large value (a server reply's tree) on a pool thread, so that the
// event loop does not wait for it, then returns the memory it held.
template <class T>
void releaseLater(T &&value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QThreadPool::globalInstance()->start([held = std::move(held)] {
        // Moved out first: whichever copy of the task goes last frees nothing.
        { const std::decay_t<T> gone = std::move(*held); }
        returnFreedMemory();
    });
}

}  // namespace lumeno
