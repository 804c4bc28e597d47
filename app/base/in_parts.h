#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace lumeno {

// The threads a job cut into parts uses: the machine's, at most 8.
inline int partThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Threads kept for jobs cut into parts: on a busy machine, starting and
// joining threads for every job took longer than a box's frames take to
// decode. Idle threads leave after the pool's expiry time.
inline QThreadPool &partPool()
{
    static QThreadPool pool;
    static const bool sized = (pool.setMaxThreadCount(partThreads()), true);
    Q_UNUSED(sized);
    return pool;
}

// Whether a text this long is read on a reader thread (onPool): a quarter of
// a megabyte takes a few milliseconds to read, more than the thread's start
// and the way back cost. The fuzz build reads every text so, that its small
// inputs take that road.
inline bool readsAside(std::size_t bytes)
{
#ifdef LUMENO_SHARE_ANY_SIZE
    Q_UNUSED(bytes);
    return true;
#else
    return bytes >= 256 * 1024;
#endif
}

// Runs work(part) for every part below `parts`: the first here, the others
// on the pool's threads, or here too when no thread has taken them by the
// time this one is free. Returns when all are done. A part runs once, on
// one thread; work must not throw.
template <class Work>
void runInParts(std::size_t parts, const Work &work)
{
    if (parts == 0)
        return;
    // The helpers' tasks may start after every part is taken, even after
    // this returns: they touch only this state, which they share.
    struct Job {
        std::atomic<std::size_t> next{1};
        std::size_t running = 0;  // parts taken and not done, under the mutex
        std::mutex mutex;
        std::condition_variable idle;
    };
    const auto job = std::make_shared<Job>();
    const auto runTaken = [&work](Job &j, std::size_t part) {
        work(part);
        std::lock_guard lock(j.mutex);
        if (--j.running == 0)
            j.idle.notify_all();
    };
    const auto take = [parts](Job &j) {
        std::lock_guard lock(j.mutex);
        const std::size_t part = j.next.load();
        if (part >= parts)
            return parts;
        j.next.store(part + 1);
        ++j.running;
        return part;
    };
    for (std::size_t i = 1; i < parts; ++i) {
        partPool().start([job, take, runTaken, parts] {
            for (std::size_t part; (part = take(*job)) < parts;)
                runTaken(*job, part);
        });
    }
    work(std::size_t(0));
    for (std::size_t part; (part = take(*job)) < parts;)
        runTaken(*job, part);
    std::unique_lock lock(job->mutex);
    job->idle.wait(lock, [&] { return job->running == 0; });
}

}  // namespace lumeno
