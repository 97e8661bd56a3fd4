/*
 * Checks TRegistry against the real registry, with the Win32 API as the independent other side.
 * For reading, the fixture stores raw bytes under a chosen type and TRegistry reads them; for
 * writing, TRegistry stores values and RegGetValueA fetches their bytes. Each test works in a key
 * named after itself, which the fixture creates before the body and deletes afterwards.
 */
#include "platform/Registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {
namespace {

using namespace std::string_literals;

const RegistryKey kCurrentUser = reinterpret_cast<RegistryKey>(HKEY_CURRENT_USER);

// A key of the test's own below HKEY_CURRENT_USER\Software, removed with everything below it.
class RealRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        key_ = "Software\\TalvoInstallTest\\" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        HKEY created = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
        openKey_.reset(created);
    }
    void TearDown() override
    {
        // The handle is closed first, because a key deleted while still open is only marked for
        // deletion until its last handle closes.
        openKey_.reset();
        RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    }
    // Exactly data.size() bytes are stored, so a terminating NUL reaches the registry only when
    // the caller spells it out, as the literals with the s suffix do.
    void set(const char* name, DWORD type, const std::string& data)
    {
        ASSERT_EQ(RegSetValueExA(openKey_.get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    // The fallback text differs from every message expected below, so a read that does not throw
    // fails the comparison.
    std::string readError(TRegistry& registry, const std::string& name)
    {
        try {
            registry.ReadString(name);
        } catch (const RegistryError& error) {
            return error.what();
        }
        return "<no error>";
    }

    Win32OsServices os_;
    std::string key_;
    UniqueKey openKey_;
};

// Text ends at the first NUL, variables stay unexpanded and a missing value reads as empty. A
// REG_DWORD of zero bytes also gives an empty string, while one of four bytes throws.
TEST_F(RealRegistry, ReadsStringsAsTheSystemStoresThem)
{
    set("sz", REG_SZ, "D:\\Talvo\0"s);
    set("cut", REG_SZ, "D:\\Talvo\0D:\\Alt\0"s);
    set("expand", REG_EXPAND_SZ, "%SystemRoot%\\Talvo\0"s);
    set("empty dword", REG_DWORD, "");
    set("dword", REG_DWORD, "\1\0\0\0"s);
    set("multi", REG_MULTI_SZ, "D:\\Talvo\0\0"s);

    TRegistry registry(os_, kCurrentUser);
    ASSERT_TRUE(registry.OpenKey(key_, false));
    EXPECT_EQ(registry.ReadString("sz"), "D:\\Talvo");
    EXPECT_EQ(registry.ReadString("SZ"), "D:\\Talvo");
    EXPECT_EQ(registry.ReadString("cut"), "D:\\Talvo");
    EXPECT_EQ(registry.ReadString("expand"), "%SystemRoot%\\Talvo");
    EXPECT_EQ(registry.ReadString("missing"), "");
    EXPECT_EQ(registry.ReadString("empty dword"), "");
    EXPECT_EQ(readError(registry, "dword"), "Ungültiger Datentyp für 'dword'");
    EXPECT_EQ(readError(registry, "multi"), "Ungültiger Datentyp für 'multi'");
}

TEST_F(RealRegistry, WritesStringsWithTheirNulAndFollowsTheCurrentKey)
{
    {
        TRegistry registry(os_, kCurrentUser);
        ASSERT_TRUE(registry.OpenKey(key_, false));
        ASSERT_TRUE(registry.OpenKey("Shell\\Open", true));
        // The failed open keeps the current key, so the next write lands in Shell\Open.
        ASSERT_FALSE(registry.OpenKey("missing", false));
        registry.WriteString("", "in open");
        ASSERT_TRUE(registry.OpenKey("\\", false));
        ASSERT_TRUE(registry.OpenKey(key_ + "\\Shell", false)) << "relative to the root again";
        registry.WriteString("", "in shell");
        ASSERT_TRUE(registry.OpenKey("\\" + key_, false));
        registry.WriteString("name", "");
    }
    char data[64] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegGetValueA(openKey_.get(), "Shell\\Open", nullptr, RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(data, size), "in open\0"s) << "the terminating NUL is stored";
    // The call takes size as the room in the buffer and returns the bytes used, 8 for "in open"
    // with its NUL, so it is set back to 64 before each further call.
    size = sizeof data;
    ASSERT_EQ(RegGetValueA(openKey_.get(), "Shell", nullptr, RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(data, size), "in shell\0"s);
    size = sizeof data;
    ASSERT_EQ(RegGetValueA(openKey_.get(), nullptr, "name", RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 1u);
}

}  // namespace
}  // namespace talvo
