#pragma once

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace lumeno {

// The threads a job cut into parts uses: the machine's, at most 8.
inline int partThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Runs work(part) for every part below `parts`: the first here, the others
// on threads of their own, or here too when no thread can be had. Returns
// when all are done.
template <class Work>
void runInParts(std::size_t parts, const Work &work)
{
    std::vector<std::thread> helpers;
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(work, part);
        } catch (const std::system_error &) {
            work(part);
        }
    }
    if (parts > 0)
        work(std::size_t(0));
    for (std::thread &t : helpers)
        t.join();
}

}  // namespace lumeno
