/*
 * Checks that HandleOwner closes a handle exactly once and with the closer it came with.
 * RecordingCloser writes to the shared list `closed`, which the tests compare after moves,
 * replacements and scope ends.
 */
#include "platform/UniqueHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace talvo {
namespace {

// Records which closer closed which handle, so that a handle closed twice, by the wrong closer or
// not at all shows.
std::vector<std::string> closed;

struct RecordingCloser {
    char name = '?';
    void operator()(int handle) const { closed.push_back(std::string(1, name) + std::to_string(handle)); }
};
using Owner = HandleOwner<int, RecordingCloser, -1>;

class UniqueHandleTest : public ::testing::Test {
protected:
    // The list outlives each test, so it must start empty.
    void SetUp() override { closed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesOnceWhereverTheHandleMoves)
{
    {
        Owner first(3, RecordingCloser{'a'});
        Owner second(std::move(first));
        EXPECT_FALSE(first);
        Owner third;
        third = std::move(second);
        EXPECT_EQ(third.get(), 3);
        EXPECT_TRUE(closed.empty());
    }
    EXPECT_EQ(closed, std::vector<std::string>{"a3"});
}

TEST_F(UniqueHandleTest, AReplacedHandleGoesToItsOwnCloser)
{
    Owner target(1, RecordingCloser{'a'});
    target = Owner(2, RecordingCloser{'b'});
    EXPECT_EQ(closed, std::vector<std::string>{"a1"});
    // The closer taken over with 2 stays in place for 4, which is why 4 is later closed as "b4".
    target.reset(4);
    EXPECT_EQ(closed, (std::vector<std::string>{"a1", "b2"}));
    target.reset();
    EXPECT_EQ(closed, (std::vector<std::string>{"a1", "b2", "b4"}));
    EXPECT_FALSE(target);
}

TEST_F(UniqueHandleTest, TheInvalidValueIsNeverClosed)
{
    {
        const Owner failedOpen(-1, RecordingCloser{'a'});
        EXPECT_FALSE(failedOpen);
        // Only -1 is the invalid value here, so 0 is a real handle and is closed at the scope's
        // end.
        const Owner zero(0, RecordingCloser{'a'});
        EXPECT_TRUE(zero);
    }
    EXPECT_EQ(closed, std::vector<std::string>{"a0"});
}

}  // namespace
}  // namespace talvo
