#pragma once

// Single-thread rows: our worker threads and Qt's global pool both held to one thread for the scope,
// and every thread of the process held to one core. Qt's raster engine also fans large fills and
// smooth transforms out onto a private pool that its public API cannot size; on one core that pool
// only shares the core's time, so the wall time of a row is the work of one thread.

#include "graphics/TOVGlobalSettings.h"

#include <QThreadPool>
#include <cstdint>
#include <dirent.h>
#include <sched.h>
#include <string>

namespace ov::bench {

class TOneThread {
public:
    TOneThread() : fSaved(OVGlobalSettings().GetImageProcMaxThreads()) {
        OVGlobalSettings().SetImageProcMaxThreads(1);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        sched_getaffinity(0, sizeof(fAffinity), &fAffinity);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        SetForAllThreads(one);
    }
    ~TOneThread() {
        SetForAllThreads(fAffinity);
        OVGlobalSettings().SetImageProcMaxThreads(fSaved);
    }
    TOneThread(const TOneThread&) = delete;
    TOneThread& operator=(const TOneThread&) = delete;

private:
    // Threads started later inherit the mask of the thread that starts them.
    static void SetForAllThreads(const cpu_set_t& aMask) {
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* entry = readdir(tasks))
                if (entry->d_name[0] != '.')
                    sched_setaffinity(static_cast<pid_t>(std::stoi(entry->d_name)), sizeof(aMask), &aMask);
            closedir(tasks);
        }
    }

    int32_t fSaved;
    cpu_set_t fAffinity;
};

} // namespace ov::bench
