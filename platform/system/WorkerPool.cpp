#include "platform/system/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ov {

namespace {

// Callers often run several parallel steps back to back, so waiting threads first spin a little
// (tens of microseconds) before they sleep: waking a sleeping thread costs more than a short step.
// The spin gives its core away now and then, so that with more threads than cores the thread it
// waits for can run.
constexpr int kSpins = 20000;
constexpr int kPausesPerYield = 256;

// A hint to the processor that this thread is spinning.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

template <class TCondition> bool SpinFor(TCondition aCondition) {
    for (int i = 1; i <= kSpins; ++i) {
        if (aCondition())
            return true;
        if (i % kPausesPerYield == 0)
            std::this_thread::yield();
        else
            CpuRelax();
    }
    return aCondition();
}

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

    // A call publishes its task, count and generation under fMutex; a worker takes all three together
    // under the same lock, so a worker that wakes late never mixes one call's count with another's
    // task. A worker whose index is below the count is one the call waits for, so the call's state
    // stays in place until that worker has finished; the others only note the generation.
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
            fError = nullptr;
            fPending.store(aCount - 1, std::memory_order_relaxed);
            fGeneration.fetch_add(1, std::memory_order_release);
        }
        fWake.notify_all();
        Perform(aTask, 0);
        if (!SpinFor([&] { return fPending.load(std::memory_order_acquire) == 0; })) {
            std::unique_lock lock(fMutex);
            fDone.wait(lock, [&] { return fPending.load(std::memory_order_acquire) == 0; });
        }
        std::exception_ptr error;
        {
            std::lock_guard lock(fMutex);
            error = std::exchange(fError, nullptr);
        }
        if (error)
            std::rethrow_exception(error);
    }

private:
    void Perform(const std::function<void(int)>& aTask, int aIndex) {
        try {
            aTask(aIndex);
        } catch (...) {
            std::lock_guard lock(fMutex);
            if (!fError)
                fError = std::current_exception();
        }
    }

    void Work(int aIndex) {
        uint64_t seen = 0;
        for (;;) {
            auto news = [&] {
                return fGeneration.load(std::memory_order_acquire) != seen;
            };
            SpinFor(news);
            // Sleeps only when the spin saw nothing new.
            std::unique_lock lock(fMutex);
            fWake.wait(lock, [&] { return fStopping || news(); });
            if (fStopping)
                return;
            seen = fGeneration.load(std::memory_order_relaxed);
            if (aIndex >= fCount)
                continue; // not needed this time
            const std::function<void(int)>* task = fTask;
            lock.unlock();
            Perform(*task, aIndex);
            if (fPending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard lock(fMutex); // so that the caller cannot miss the notification
                fDone.notify_one();
            }
        }
    }

    std::mutex fCallerMutex, fMutex;
    std::condition_variable fWake, fDone;
    std::vector<std::thread> fThreads; // thread k runs task k + 1
    const std::function<void(int)>* fTask = nullptr;
    int fCount = 0;
    std::atomic<int> fPending{0};
    std::atomic<uint64_t> fGeneration{0};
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
