// Simple speech, stop, the speaking query and the synchronous-done test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "speech/SpeechSupport.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/Timing.h"

using namespace channel;

namespace {

const char SettingKey[] = "SOFTWARE\\Tamsoria\\Lumeral\\LMRManip";

// The registry value the library reads when it loads.
class PostStopSpeechValue {
public:
    explicit PostStopSpeechValue(int value) {
        HKEY key;
        RegCreateKeyExA(HKEY_CURRENT_USER, SettingKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, "PostStopSpeech", 0, REG_DWORD, (const BYTE *)&value, sizeof value);
        RegCloseKey(key);
    }
    ~PostStopSpeechValue() { RegDeleteKeyA(HKEY_CURRENT_USER, SettingKey); }
};

}  // namespace

TEST(SimpleSpeech, WhatTheHostReceives) {
    Library lib;
    EXPECT_EQ(0, lib.LumeralSimpleSpeechW(nullptr, 0, 0, 0));
    EXPECT_EQ(101, lib.GetLumeralLastError()) << "a null text is rejected before the host test";

    HostProcess host;
    RequestBlockView block;
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"wide", 5, SpeechFlagNotify | 0x100, 6));
    std::string seen = host.Next("speech");
    EXPECT_EQ(0x104, JsonNumber(seen, "flags")) << "Notify must be cleared and Simple set";
    EXPECT_EQ(5, JsonNumber(seen, "param1"));
    EXPECT_EQ(0, JsonNumber(seen, "param2"));
    EXPECT_EQ(6, JsonNumber(seen, "param3"));
    EXPECT_EQ(u"wide", AreaText(block));

    EXPECT_EQ(1, lib.LumeralSimpleSpeechA("narrow \xE9", 0, 0, 0));
    ASSERT_FALSE(host.Next("speech").empty());
    EXPECT_EQ(u"narrow \u00E9", AreaText(block));
    EXPECT_EQ(0, lib.LumeralSimpleSpeechA(nullptr, 0, 0, 0));
    EXPECT_EQ(101, lib.GetLumeralLastError());

    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"", 0, 0, 0));
    ASSERT_FALSE(host.Next("speech").empty());
    EXPECT_TRUE(AreaZeroFrom(block, 0));
}

TEST(StopSpeech, PostsAndPausesHoldingTheLock) {
    const struct {
        int stored;  // 0: no registry value
        long long pause;
    } cases[] = {{0, 10}, {300, 300}, {5000, 1000}, {-5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        std::unique_ptr<PostStopSpeechValue> value(c.stored ? new PostStopSpeechValue(c.stored) : nullptr);
        Library lib;
        HostProcess host;
        bool heldDuringPause = false;
        std::thread probe([&] {
            Sleep((DWORD)(c.pause / 2));
            heldDuringPause = !MutexIsFree(TransactionMutexName);
        });
        Clock::time_point start = Clock::now();
        lib.StopLumeralSpeech(7);
        long long took = ElapsedMs(start);
        probe.join();
        EXPECT_GE(took, c.pause - 5);
        EXPECT_LT(took, c.pause + 1000);
        EXPECT_TRUE(c.pause < 300 || heldDuringPause) << "the lock was not held through the pause";
        EXPECT_EQ(7, JsonNumber(host.Next("stop"), "lparam"));
        EXPECT_EQ(0, lib.GetLumeralLastError());
        EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    }
}

TEST(StopSpeech, GoesOutWhileAnotherClientHoldsTheLock) {
    Library lib;
    HostProcess host;
    {
        HeldMutex other(TransactionMutexName);
        lib.StopLumeralSpeech(-1);
        EXPECT_EQ(10, lib.GetLumeralLastError());
        EXPECT_EQ(0xFFFFFFFF, JsonNumber(host.Next("stop"), "lparam"));
        EXPECT_FALSE(MutexIsFree(TransactionMutexName)) << "the other client's lock was released";
    }
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
}

TEST(StopSpeech, HostAbsent) {
    Library lib;
    lib.StopLumeralSpeech(7);
    EXPECT_EQ(1, lib.GetLumeralLastError());
}

TEST(SpeakingQuery, HostsAnswer) {
    Library lib;
    EXPECT_EQ(0, lib.IsLumeralSpeakingNow());
    EXPECT_EQ(1, lib.GetLumeralLastError());

    HostProcess host({"speaking 5"});
    EXPECT_EQ(5, lib.IsLumeralSpeakingNow());
    ASSERT_TRUE(host.Send("speaking -2"));
    EXPECT_EQ(-2, lib.IsLumeralSpeakingNow());
}

TEST(SpeakingQuery, HungHostIsBounded) {
    Library lib;
    HostProcess host({"speaking 3 hang=4000"});
    lib.SetLMDllAttributeInt(1000, 300);
    lib.GetLMDllAttributeInt(2);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(0, lib.IsLumeralSpeakingNow());
    long long took = ElapsedMs(start);
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 2500);
    EXPECT_EQ(101, lib.GetLumeralLastError());
}

TEST(SyncDone, FollowsTheLastSynchronousRequest) {
    Library lib;
    EXPECT_EQ(1, lib.HasSyncSpeechDone()) << "a new load finds no speech under way";
    HostProcess host({"sync done=never"});
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"async", 0, 0, 0));
    EXPECT_EQ(1, lib.HasSyncSpeechDone()) << "an asynchronous request changed it";
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"sync", 0, SpeechFlagSync, 0));
    EXPECT_EQ(0, lib.HasSyncSpeechDone());
    lib.StopLumeralSpeech(0);  // the stand-in host finishes its speech on a stop
    ASSERT_FALSE(host.Next("sync-done").empty());
    EXPECT_EQ(1, lib.HasSyncSpeechDone());
}
