/*
 * Checks the count of threads that exist but have not finished starting by taking one thread
 * through its life: created suspended, resumed, waiting on an event, ended.
 */
#include "tests/win32/support/ThreadStarts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/Win32Handles.h"

namespace talvo::testing {
namespace {

DWORD WINAPI WaitForTheEvent(LPVOID event)
{
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}

TEST(ThreadStarts, AThreadIsStartingUntilTheLoaderHasAttachedIt)
{
    const UniqueKernelHandle finish(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(finish);
    // Lets threads still starting from elsewhere finish first, so that the count of 1 below is
    // this test's thread.
    ASSERT_TRUE(WaitUntilThreadsStarted(10000));

    // Created suspended, the thread exists and has not started.
    const UniqueKernelHandle thread(CreateThread(nullptr, 0, WaitForTheEvent, finish.get(), CREATE_SUSPENDED, nullptr));
    ASSERT_TRUE(thread);
    EXPECT_EQ(ThreadsNotYetStarted(), 1);
    EXPECT_FALSE(WaitUntilThreadsStarted(50));

    ResumeThread(thread.get());
    // The thread is blocked on the event here, so it counts as started while still alive.
    EXPECT_TRUE(WaitUntilThreadsStarted(10000));
    EXPECT_EQ(ThreadsNotYetStarted(), 0);

    SetEvent(finish.get());
    EXPECT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(WaitUntilThreadsStarted(10000)) << "an ended thread is not one still starting";
}

}  // namespace
}  // namespace talvo::testing
