#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "native/audio/worker_threads.h"

namespace {

// A job stuck on a sound server that does not answer, as a device's opening
// can be, holds only its own thread: a tune's decoding handed on after it
// still starts, however many are stuck.
TEST(WorkerThreads, AStuckJobHoldsOnlyItsOwnThread) {
    // A thread left waiting by an earlier job is the first to take a job.
    std::promise<void> warmed;
    RunOnWorkerThread([&warmed] { warmed.set_value(); });
    warmed.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int stuck = 1; stuck <= 3; ++stuck) {
        RunOnWorkerThread([released] { released.wait(); });
        auto ran = std::make_shared<std::promise<void>>();
        RunOnWorkerThread([ran] { ran->set_value(); });
        bool started = ran->get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(started) << "behind " << stuck << " stuck jobs";
        if (!started) break;
    }
    release.set_value();
}

}  // namespace
