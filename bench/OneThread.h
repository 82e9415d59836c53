#pragma once

// Single-thread rows: our worker threads and Qt's global pool both held to one thread for the scope.

#include "graphics/TOVGlobalSettings.h"

#include <QThreadPool>
#include <cstdint>

namespace ov::bench {

class TOneThread {
public:
    TOneThread() : fSaved(OVGlobalSettings().GetImageProcMaxThreads()) {
        OVGlobalSettings().SetImageProcMaxThreads(1);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~TOneThread() { OVGlobalSettings().SetImageProcMaxThreads(fSaved); }
    TOneThread(const TOneThread&) = delete;
    TOneThread& operator=(const TOneThread&) = delete;

private:
    int32_t fSaved;
};

} // namespace ov::bench
