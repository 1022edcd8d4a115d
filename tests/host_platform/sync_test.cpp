// Semaphores.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/host/sync_objects.h"

namespace {

// Checks a counting semaphore within one thread and between several: the bounds of its count, a
// timed wait on a fake clock, the release of a blocked thread, and its use as a lock around shared
// data. Lock takes one from the count, and Unlock gives back one or more. Each test owns its
// semaphore.
TEST(Semaphore, CountsBetweenZeroAndMaximum) {
    CSemaphore semaphore(1, 1);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_FALSE(semaphore.Unlock()) << "beyond the maximum";
    EXPECT_TRUE(semaphore.Lock(0));

    CSemaphore counting(0, 3);
    long previous = -1;
    // The count goes from 0 to 2. Adding 2 again would pass the maximum of 3, so the whole call is
    // refused and the count stays at 2, though the previous count is still reported. Two locks
    // then succeed and a third fails.
    EXPECT_TRUE(counting.Unlock(2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(counting.Unlock(2, &previous));
    EXPECT_EQ(previous, 2);
    EXPECT_FALSE(counting.Unlock(0, nullptr));
    EXPECT_TRUE(counting.Lock(0));
    EXPECT_TRUE(counting.Lock(0));
    EXPECT_FALSE(counting.Lock(0));

    // An initial count of 5 is cut to the maximum of 2.
    CSemaphore clamped(5, 2);
    EXPECT_TRUE(clamped.Lock(0));
    EXPECT_TRUE(clamped.Lock(0));
    EXPECT_FALSE(clamped.Lock(0));
}

TEST(Semaphore, LimitedWaitRunsOutOnTheSystemClock) {
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped(clock);
    CSemaphore semaphore(0, 1);
    CSyncObject& object = semaphore;
    EXPECT_FALSE(object.Lock(5000));
    // The wait must use up its full 5000 ms of fake time and may run over by 1 ms at most.
    EXPECT_GE(clock.Total_Slept_Ms(), 5000u);
    EXPECT_LE(clock.Total_Slept_Ms(), 5001u);
}

TEST(Semaphore, UnlockReleasesAWaiterOnAnotherThread) {
    CSemaphore semaphore(0, 1);
    bool got = false;
    std::thread waiter([&] { got = semaphore.Lock(INFINITE); });
    // It does not matter which thread gets there first, since the count keeps the release for a
    // waiter that arrives later.
    EXPECT_TRUE(semaphore.Unlock());
    // got is a plain bool, so it may be read here only after the join.
    waiter.join();
    EXPECT_TRUE(got);
}

TEST(Semaphore, SerialisesThreads) {
    CSemaphore semaphore(1, 1);
    long counter = 0;  // guarded by the semaphore alone
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                ASSERT_TRUE(semaphore.Lock());
                ++counter;
                semaphore.Unlock();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
}

}  // namespace
