/*
 * Fans one box listener out to a process-wide list of tagged jobs. Opening the box attaches that
 * listener; a change then runs the jobs in registration order, unless a pause turns it into a
 * single flag that resuming uses up. The functions share one static registry and take no lock, so
 * they belong on one thread.
 */
#include "ui/utils/core/listerners_manager.h"

#include "data/box/box.h"

#include <QDebug>

#include <utility>

namespace lumeno {

namespace {

struct Registry {
    QList<ViListJob> jobs;
    bool paused = false;
    bool missed = false;  // a change came while paused
    std::shared_ptr<Box> box;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The one listener of the visitors box.
void runJobs()
{
    Registry &r = registry();
    if (r.paused) {
        r.missed = true;
        return;
    }
    // The length at the start tells whether a job added or removed entries; the walk then stops,
    // as its index may no longer point at the next job.
    const qsizetype length = r.jobs.size();
    for (qsizetype i = 0; i < r.jobs.size(); ++i) {
        const std::function<void()> job = r.jobs.at(i).job;  // the job may remove its own entry
        try {
            job();
        } catch (const std::exception &e) {
            // A failing job also keeps those after it from running for this change.
            qDebug().noquote() << "A visitors-box job failed:" << e.what();
            return;
        }
        if (r.jobs.size() != length) {
            qDebug("The visitors-box jobs changed while they ran; the rest waits for the next change.");
            return;
        }
    }
}

}  // namespace

const QList<ViListJob> &listOfJobs()
{
    return registry().jobs;
}

void addListenerToViList(const QString &tag, std::function<void()> job)
{
    QList<ViListJob> &jobs = registry().jobs;
    if (std::any_of(jobs.cbegin(), jobs.cend(), [&](const ViListJob &j) { return j.tag == tag; }))
        return;
    jobs.append({tag, std::move(job)});
}

void deleteViListListener(const QString &tag)
{
    registry().jobs.removeIf([&](const ViListJob &j) { return j.tag == tag; });
}

bool viListPaused()
{
    return registry().paused;
}

void setViListPaused(bool paused)
{
    Registry &r = registry();
    const bool resumed = r.paused && !paused;
    r.paused = paused;
    // The last change of a pause is not lost: the jobs see it once now.
    if (resumed && std::exchange(r.missed, false))
        runJobs();
}

const std::shared_ptr<Box> &viListBox()
{
    return registry().box;
}

void initViListBox(const std::function<std::shared_ptr<Box>()> &openVisitorsBox)
{
    Registry &r = registry();
    if (r.box)
        return;
    // Stored only after the listener is on: if opening throws, the registry stays empty and a
    // later call tries again.
    std::shared_ptr<Box> box = openVisitorsBox();
    box->addListener(runJobs);
    r.box = std::move(box);
}

}  // namespace lumeno
