// The main of the Windows test programs: GoogleTest's own, except that the program ends only once
// every thread it started has started (ThreadStarts.h). GoogleTest starts a thread at the first
// SCOPED_TRACE or reported result of each thread, the watcher of that thread's thread-local values,
// often a few milliseconds before a short test program ends.

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/win32/support/ThreadStarts.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    constexpr unsigned long kStartLimitMs = 10000;
    if (!talvo::testing::WaitUntilThreadsStarted(kStartLimitMs)) {
        std::fprintf(stderr, "A thread of this test program was still starting after %lu ms.\n", kStartLimitMs);
        return 1;
    }
    return result;
}
