// The command exchange: what reaches the host, how replies are read, and
// every way an exchange fails.
#include <gtest/gtest.h>

#include <functional>

#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

struct PlacementCase {
    const char *call;
    std::function<int(Library &, int *)> run;
    long long command, param1, param2;
    std::vector<long long> words;  // CommandRecord as the host received it
};

}  // namespace

TEST(Exchange, RequestsAsTheHostReceivesThem) {
    const PlacementCase cases[] = {
        {"GetLumeralAttribute(7)", [](Library &l, int *) { return l.GetLumeralAttribute(7); },
         1000, 0, 7, {0, 0, 0, 0}},
        {"IsLumeralVoiceStopped", [](Library &l, int *second) { return l.IsLumeralVoiceStopped(second); },
         1001, 0, 7950, {0, 0, 0, 0}},
        {"GetLumeralStatus(5, 9)", [](Library &l, int *) { return l.GetLumeralStatus(5, 9); },
         1002, 9, 5, {0, 0, 0, 0}},
        {"SetLumeralStatus(4, 7, 9)", [](Library &l, int *) { return l.SetLumeralStatus(4, 7, 9); },
         1003, 0, 4, {0, 7, 9, 0}},
        {"SetLumeralStatus(4, -1, 0x7FFFFFFF)",
         [](Library &l, int *) { return l.SetLumeralStatus(4, -1, 0x7FFFFFFF); },
         1003, 0, 4, {0, 0xFFFFFFFF, 0x7FFFFFFF, 0}},
    };
    Library lib;
    HostProcess host({"reply * * words=42,-3,8,9"});
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.call);
        int second = 0;
        EXPECT_EQ(42, c.run(lib, &second));
        std::string seen = host.Next("command");
        EXPECT_EQ(c.command, JsonNumber(seen, "command"));
        EXPECT_EQ(c.param1, JsonNumber(seen, "param1"));
        EXPECT_EQ(c.param2, JsonNumber(seen, "param2"));
        EXPECT_EQ(0x8000, JsonNumber(seen, "status"));
        EXPECT_EQ(c.words, JsonWords(seen));
        if (c.command == 1001) {
            EXPECT_EQ(-3, second);
        }
    }
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

TEST(Exchange, ReplyStatusBits) {
    const struct {
        unsigned status;
        int result, lastError;
    } cases[] = {{0x8000, -1, 5}, {0xC000, -1, 6}, {0xFFFF, -1, 6}, {0x4000, 11, 0}, {0x7FFF, 11, 0}, {0, 11, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        Library lib;
        HostProcess host({"reply * * words=11,12 status=" + std::to_string(c.status)});
        int second = 99;
        EXPECT_EQ(c.result, lib.IsLumeralVoiceStopped(&second));
        EXPECT_EQ(c.lastError, lib.GetLumeralLastError());
        // The out-value is written only on success.
        EXPECT_EQ(c.lastError ? 99 : 12, second);
    }
}

TEST(Exchange, HostAnswerOfMinusOneLooksLikeAFailure) {
    Library lib;
    HostProcess host({"reply attribute 3 words=-1"});
    EXPECT_EQ(-1, lib.GetLumeralAttribute(3));
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

TEST(Exchange, HostThatNeverAnswers) {
    Library lib;
    HostProcess host({"reply * * silent"});
    lib.SetLMDllAttributeInt(1000, 300);
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    RequestBlockHeader *h = block.header();
    h->SpeechParam1 = 0x11111111;
    h->SpeechParam2 = 0x22222222;
    h->SpeechParam3 = 0x33333333;
    h->Character = 0x44444444;
    h->Flags = 0x55555555;

    const std::function<int()> calls[] = {
        [&] { return lib.GetLumeralAttribute(7); },
        [&] { return lib.GetLumeralStatus(2, 0); },
        [&] { return lib.SetLumeralStatus(2, 1, 1); },
        [&] { int s; return lib.IsLumeralVoiceStopped(&s); },
    };
    for (const auto &call : calls) {
        Clock::time_point start = Clock::now();
        EXPECT_EQ(-1, call());
        long long waited = ElapsedMs(start);
        EXPECT_GE(waited, 280);
        EXPECT_LT(waited, 3000);
        EXPECT_EQ(4, lib.GetLumeralLastError());
        EXPECT_EQ(0x8000, h->Status) << "the unanswered request stays in the block";
    }
    // A command request touches none of the speech fields.
    EXPECT_EQ(0x11111111u, h->SpeechParam1);
    EXPECT_EQ(0x22222222u, h->SpeechParam2);
    EXPECT_EQ(0x33333333u, h->SpeechParam3);
    EXPECT_EQ(0x44444444u, h->Character);
    EXPECT_EQ(0x55555555u, h->Flags);
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
}

TEST(Exchange, LateReplyIsNotTakenForTheNextRequest) {
    Library lib;
    HostProcess host({"reply attribute 7 words=1 delay=600", "reply attribute 8 silent"});
    lib.SetLMDllAttributeInt(1000, 200);
    EXPECT_EQ(-1, lib.GetLumeralAttribute(7));
    EXPECT_EQ(4, lib.GetLumeralLastError());
    ASSERT_FALSE(host.Next("command").empty());  // the late answer is in
    EXPECT_EQ(1, EventState(ReplyEventName));

    EXPECT_EQ(-1, lib.GetLumeralAttribute(8));
    EXPECT_EQ(4, lib.GetLumeralLastError());
}

TEST(Exchange, BusyTransactionMutex) {
    Library lib;
    HostProcess host;
    HeldMutex other(TransactionMutexName);
    for (int timeout : {0, 150}) {
        SCOPED_TRACE(timeout);
        lib.SetLMDllAttributeInt(1001, timeout);
        Clock::time_point start = Clock::now();
        EXPECT_EQ(-1, lib.GetLumeralStatus(3, 0));
        long long waited = ElapsedMs(start);
        EXPECT_EQ(10, lib.GetLumeralLastError());
        EXPECT_GE(waited, timeout - 20);
        EXPECT_LT(waited, timeout + 1000);
    }
    EXPECT_EQ("", host.Next("command", 200)) << "a request reached the host without the lock";
}

TEST(Exchange, BusyBlockMutexBeforeThePlacing) {
    Library lib;
    HostProcess host;
    lib.SetLMDllAttributeInt(1001, 150);
    {
        HeldMutex other(BlockMutexName);
        EXPECT_EQ(-1, lib.GetLumeralAttribute(7));
        EXPECT_EQ(3, lib.GetLumeralLastError());
        EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    }
    EXPECT_EQ("", host.Next("command", 200));
}

TEST(Exchange, BusyBlockMutexAfterTheReply) {
    Library lib;
    HostProcess host({"reply attribute 7 words=5 hold=1500"});
    lib.SetLMDllAttributeInt(1001, 200);
    EXPECT_EQ(-1, lib.GetLumeralAttribute(7));
    EXPECT_EQ(3, lib.GetLumeralLastError());
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    ASSERT_FALSE(host.Next("command").empty());
    ASSERT_TRUE(host.Send("reset"));
    lib.SetLMDllAttributeInt(1001, 5000);
    EXPECT_EQ(0, lib.GetLumeralAttribute(7));
}

TEST(Exchange, TwoClientProcessesContend) {
    Library lib;
    HostProcess host({"reply attribute 7 words=42 delay=2000"});
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    block.header()->Command = 0;

    // The other client holds TransactionMutex while it waits for the slow host.
    ChildProcess other =
        StartChild("\"" + BinPath("lmrclient.exe") + "\" --reply-timeout 10000 attribute 7", false);
    Clock::time_point start = Clock::now();
    while (block.header()->Command != 1000 && ElapsedMs(start) < 15000) Sleep(10);
    ASSERT_EQ(1000, block.header()->Command) << "the other client never placed its request";

    lib.SetLMDllAttributeInt(1001, 0);
    start = Clock::now();
    EXPECT_EQ(-1, lib.GetLumeralAttribute(8));
    EXPECT_LT(ElapsedMs(start), 500);
    EXPECT_EQ(10, lib.GetLumeralLastError());

    EXPECT_EQ(0, WaitChild(other, 15000)) << "the other client's exchange failed";
    CloseChild(other);
    lib.SetLMDllAttributeInt(1001, 2500);
    EXPECT_EQ(0, lib.GetLumeralAttribute(8));
}

TEST(Exchange, MutexesAbandonedByAnEndedClient) {
    Library lib;
    HostProcess host({"reply attribute 7 words=42"});
    ASSERT_EQ(0, RunChild("\"" + BinPath("host_link_tests.exe") + "\" --abandon-mutexes"));
    EXPECT_EQ(42, lib.GetLumeralAttribute(7));
    EXPECT_EQ(0, lib.GetLumeralLastError());
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    EXPECT_TRUE(MutexIsFree(BlockMutexName));
}

TEST(Exchange, NullPointerForTheSecondAnswer) {
    Library lib;
    HostProcess host({"reply voice-stopped * words=1,2"});
    EXPECT_EQ(1, lib.IsLumeralVoiceStopped(nullptr));
    EXPECT_EQ(0, lib.GetLumeralLastError());
}
