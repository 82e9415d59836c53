/*
 * Tests that RunInParallel calls its callback once for each index from 0 to count − 1 and returns
 * only after all of them finish. Each index runs on its own thread, with index 0 on the calling
 * thread. An exception from one task reaches the caller only after the other tasks complete.
 * Back-to-back calls with differing counts neither repeat a task nor leave one running after the
 * call returns.
 */
#include "platform/system/WorkerPool.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace ov;

TEST(WorkerPool, EveryTaskRunsOnceOnItsOwnThreadAndTheCallWaits) {
    // The counts are out of order, so the pool is asked for four tasks, then fewer, then more
    // again.
    for (int count : {1, 4, 2, 3}) {
        // std::atomic can be neither copied nor moved, so the vector is sized once at construction
        // and never resized.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::vector<std::thread::id> threads(static_cast<size_t>(count));
        std::atomic<int> waiting{0};
        RunInParallel(count, [&](int i) {
            ++runs[i];
            // Each task writes only its own slot, so the plain vector of thread ids needs no lock.
            threads[i] = std::this_thread::get_id();
            // Every task waits for all the others: this only ends if they run at the same time.
            ++waiting;
            // With a count of 1 the lone task passes at once. With more, a pool that ran the tasks
            // one after another would spin here for ever, so that fault shows as a hang rather
            // than a failure.
            while (waiting.load() < count)
                std::this_thread::yield();
        });
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << count << " tasks, task " << i;
            // Every pair of recorded ids is compared, so any two tasks that shared a thread show
            // up as equal ids.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(threads[i], threads[j]);
        }
        EXPECT_EQ(threads[0], std::this_thread::get_id()) << "task 0 runs on the caller";
    }
}

TEST(WorkerPool, AnExceptionReachesTheCallerAfterAllTasksFinish) {
    std::atomic<int> finished{0};
    // Task 1 throws while tasks 0 and 2 count themselves. finished must therefore reach 2, which
    // shows the exception was held back until the other tasks had ended.
    EXPECT_THROW(RunInParallel(3,
                               [&](int i) {
                                   if (i == 1)
                                       throw std::runtime_error("task 1");
                                   ++finished;
                               }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 2);
    int after = 0;
    // A call after the throw shows the pool still accepts work.
    RunInParallel(2, [&](int i) {
        if (i == 0)
            after = 1;
    });
    EXPECT_EQ(after, 1) << "the pool still works";
}

// Calls with alternating task counts let a worker that was not needed in one call wake during the
// next: each call's tasks must still run exactly once, and none after the call has returned.
TEST(WorkerPool, AlternatingCountsRunEachTaskOnceAndNothingAfterReturn) {
    // A worker waking late between calls is a timing race that shows only now and then, hence the
    // many calls. The loop stops after five failures to keep the log short.
    constexpr int kCalls = 200000;
    std::array<std::atomic<int>, 4> runs{};
    std::atomic<int> running{0};
    int failures = 0;
    for (int call = 0; call < kCalls && failures < 5; ++call) {
        const int count = call % 2 == 0 ? 2 : 4;
        // Every call starts from zero in all four slots, including the two a two-task call must
        // not touch.
        for (auto& r : runs)
            r.store(0);
        RunInParallel(count, [&](int i) {
            ++running;
            ++runs[i];
            --running;
        });
        // running is read once, straight after the return. A nonzero value means some task was
        // still inside the callback when RunInParallel came back.
        const int stillRunning = running.load();
        bool ok = stillRunning == 0;
        for (int i = 0; i < 4; ++i)
            ok = ok && runs[i].load() == (i < count ? 1 : 0);
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "call " << call << " with " << count << " tasks: runs " << runs[0] << ' '
                          << runs[1] << ' ' << runs[2] << ' ' << runs[3] << ", still running "
                          << stillRunning;
        }
    }
}
