#include "platform/system/WorkerPool.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ov {

namespace {

class TPool {
public:
    ~TPool() {
        {
            std::lock_guard lock(fMutex);
            fStopping = true;
        }
        fWake.notify_all();
        for (std::thread& t : fThreads)
            t.join();
    }

    void Run(int aCount, const std::function<void(int)>& aTask) {
        std::lock_guard caller(fCallerMutex);
        {
            std::lock_guard lock(fMutex);
            while (static_cast<int>(fThreads.size()) < aCount - 1) {
                const int index = static_cast<int>(fThreads.size()) + 1;
                fThreads.emplace_back([this, index] { Work(index); });
            }
            fTask = &aTask;
            fCount = aCount;
            fPending = aCount - 1;
            fError = nullptr;
            ++fGeneration;
        }
        fWake.notify_all();
        Perform(0);
        std::unique_lock lock(fMutex);
        fDone.wait(lock, [&] { return fPending == 0; });
        fTask = nullptr;
        if (fError)
            std::rethrow_exception(fError);
    }

private:
    void Perform(int aIndex) {
        try {
            (*fTask)(aIndex);
        } catch (...) {
            std::lock_guard lock(fMutex);
            if (!fError)
                fError = std::current_exception();
        }
    }

    void Work(int aIndex) {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(fMutex);
                fWake.wait(lock, [&] { return fStopping || fGeneration != seen; });
                if (fStopping)
                    return;
                seen = fGeneration;
                if (aIndex >= fCount)
                    continue; // not needed this time
            }
            Perform(aIndex);
            std::lock_guard lock(fMutex);
            if (--fPending == 0)
                fDone.notify_one();
        }
    }

    std::mutex fCallerMutex, fMutex;
    std::condition_variable fWake, fDone;
    std::vector<std::thread> fThreads; // thread k runs task k + 1
    const std::function<void(int)>* fTask = nullptr;
    int fCount = 0, fPending = 0;
    uint64_t fGeneration = 0;
    bool fStopping = false;
    std::exception_ptr fError;
};

} // namespace

void RunInParallel(int aCount, const std::function<void(int)>& aTask) {
    if (aCount <= 1) {
        if (aCount == 1)
            aTask(0);
        return;
    }
    static TPool pool;
    pool.Run(aCount, aTask);
}

} // namespace ov
