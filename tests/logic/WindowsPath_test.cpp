#include "platform/WindowsPath.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(SplitWindowsPath, ResolvesAsWindowsDoes)
{
    using Parts = std::vector<std::string>;
    const std::vector<std::pair<std::string, Parts>> cases = {
        {"C:\\Talvo\\a.str", {"C:", "Talvo", "a.str"}},
        {"C:/Talvo//Strecken\\.\\a.str", {"C:", "Talvo", "Strecken", "a.str"}},
        {"D:\\\\talvo.exe", {"D:", "talvo.exe"}},
        {"C:\\Talvo\\..\\Windows", {"C:", "Windows"}},
        {"C:\\..\\..\\x", {"C:", "x"}},
        {"C:\\Talvo\\", {"C:", "Talvo"}},
        {"C:\\Talvo\\a.str. . ", {"C:", "Talvo", "a.str"}},
        {"C:\\Talvo \\a.str.\\", {"C:", "Talvo ", "a.str."}},
        {"C:\\Talvo\\...", {"C:", "Talvo"}},
        {"C:\\Talvo\\x\\..", {"C:", "Talvo"}},
        {"", {}},
    };
    for (const auto& [path, parts] : cases) {
        EXPECT_EQ(SplitWindowsPath(path), parts) << path;
    }
}

}  // namespace
}  // namespace talvo
