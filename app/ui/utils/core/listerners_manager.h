#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace lumeno {

class Box;

// Screens that follow the conversation heads register a tagged job here
// instead of listening to the visitors box themselves; the one listener on
// that box runs every job on each change.
struct ViListJob {
    QString tag;
    std::function<void()> job;
};

// The registry, in registration order.
const QList<ViListJob> &listOfJobs();
// Keeps the first job when the tag is registered already.
void addListenerToViList(const QString &tag, std::function<void()> job);
// Removes every entry of the tag; an unknown tag changes nothing.
void deleteViListListener(const QString &tag);

// While paused, a change runs no job; the jobs run once when the pause ends
// if a change came meanwhile.
bool viListPaused();
void setViListPaused(bool paused);

// The open visitors box, or null before initViListBox.
const std::shared_ptr<Box> &viListBox();
// Opens the visitors box once per process and adds the one listener; later
// calls do nothing. Errors of the opening pass to the caller.
void initViListBox(const std::function<std::shared_ptr<Box>()> &openVisitorsBox);

}  // namespace lumeno
