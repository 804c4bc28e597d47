#pragma once

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumeno {

// Hands what freed memory leaves unused back to the system: the heaps of the
// threads that built a large value stay mapped otherwise.
inline void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Frees a large value (a server reply's tree) on a pool thread once the
// work that follows its reading is on screen, so that neither the event loop
// nor that work waits for it, then returns the memory it and what was freed
// meanwhile held.
template <class T>
void releaseLater(T &&value)
{
    using namespace std::chrono_literals;
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QTimer::singleShot(600ms, QCoreApplication::instance(), [held = std::move(held)] {
        QThreadPool::globalInstance()->start([held] {
            // Moved out first: whichever copy of the task goes last frees nothing.
            { const std::decay_t<T> gone = std::move(*held); }
            returnFreedMemory();
        });
    });
}

}  // namespace lumeno
