// The "PostStopSpeech" value as the library reads it at load, against the
// real (per-user) registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "context/UserSetting.h"

namespace {

const char KeyPath[] = "SOFTWARE\\Tamsoria\\Lumeral\\LMRManip";

class PostStopSpeech : public testing::Test {
protected:
    void SetUp() override { RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath); }
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath); }

    void Store(DWORD type, std::vector<BYTE> data) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_WRITE,
                                                 nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(key, "PostStopSpeech", 0, type, data.data(), (DWORD)data.size()));
        RegCloseKey(key);
    }
    void StoreNumber(int value) {
        Store(REG_DWORD, {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
    }
};

}  // namespace

TEST_F(PostStopSpeech, MissingKeyKeepsTheDefault) { EXPECT_EQ(10, ReadPostStopDelay(10)); }

TEST_F(PostStopSpeech, MissingValueKeepsTheDefault) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &key, nullptr));
    RegCloseKey(key);
    EXPECT_EQ(10, ReadPostStopDelay(10));
}

TEST_F(PostStopSpeech, NumbersAreClampedToOneSecond) {
    const struct {
        int stored, delay;
    } cases[] = {{0, 0}, {1, 1}, {999, 999}, {1000, 1000}, {1001, 1000}, {-1, 0}, {0x7FFFFFFF, 1000},
                 {(int)0x80000000, 0}};
    for (const auto &c : cases) {
        StoreNumber(c.stored);
        EXPECT_EQ(c.delay, ReadPostStopDelay(10)) << "stored " << c.stored;
    }
}

TEST_F(PostStopSpeech, ShortDataFillsTheLowBytes) {
    Store(REG_BINARY, {3});
    EXPECT_EQ(3, ReadPostStopDelay(10));
    // Two bytes over a default whose high bytes are not zero: 0x0102 over
    // 0x00030000 reads as 0x00030102, clamped to 1000.
    Store(REG_BINARY, {2, 1});
    EXPECT_EQ(0x102, ReadPostStopDelay(0x20));
    EXPECT_EQ(1000, ReadPostStopDelay(0x30000));
}

TEST_F(PostStopSpeech, TypeIsNotExamined) {
    Store(REG_BINARY, {0xF4, 0x01, 0, 0});
    EXPECT_EQ(500, ReadPostStopDelay(10));
}

TEST_F(PostStopSpeech, DataLongerThanFourBytesKeepsTheDefault) {
    Store(REG_BINARY, {5, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(10, ReadPostStopDelay(10));
    Store(REG_SZ, {'4', '0', '0', '0', 0});
    EXPECT_EQ(10, ReadPostStopDelay(10));
}

TEST(UserSetting, SubkeyIsJoinedWithoutSeparator) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tamsoria\\Lumeral\\Probe",
                                             0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    int value = 77;
    RegSetValueExA(key, "Number", 0, REG_DWORD, (const BYTE *)&value, 4);
    RegCloseKey(key);
    EXPECT_EQ(77, ReadUserSetting("Probe", "Number", 1));
    EXPECT_EQ(1, ReadUserSetting("Probe\\Missing", "Number", 1));
    RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Tamsoria\\Lumeral\\Probe");
}
