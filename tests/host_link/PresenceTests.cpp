// Finding the host, readiness and event subscription.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/HostProcess.h"
#include "support/ImportHook.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;

TEST(Presence, HostAbsent) {
    Library lib;
    MarkLastError(lib);
    EXPECT_EQ(0, lib.IsLumeralAlive());
    EXPECT_EQ(0, lib.GetLumeralStatus(1, 0));
    EXPECT_EQ(0, lib.RegisterEventMessage(5, 7));
    EXPECT_EQ(0, lib.UnregisterEventMessage(5, 7));
    lib.LumeralCommand(3, 4);
    EXPECT_EQ(101, lib.GetLumeralLastError()) << "a presence test changed LastError";

    // The queries that need the host report it missing.
    int second = 77;
    struct {
        const char *call;
        int result;
    } const queries[] = {
        {"GetLumeralAttribute", lib.GetLumeralAttribute(7)},
        {"GetLumeralStatus", lib.GetLumeralStatus(2, 0)},
        {"SetLumeralStatus", lib.SetLumeralStatus(2, 1, 1)},
        {"IsLumeralVoiceStopped", lib.IsLumeralVoiceStopped(&second)},
    };
    EXPECT_EQ(0, queries[0].result) << queries[0].call;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(-1, queries[i].result) << queries[i].call;
    EXPECT_EQ(1, lib.GetLumeralLastError());
    EXPECT_EQ(77, second);
}

TEST(Presence, HostGoneAndRestartedIsFoundAgain) {
    Library lib;
    DWORD firstWindow;
    {
        HostProcess host;
        firstWindow = host.window();
        EXPECT_EQ(1, lib.IsLumeralAlive());
        EXPECT_NE(0, lib.RegisterEventMessage(5, 7));
        std::string report = host.Next("subscribe");
        EXPECT_EQ(7, JsonNumber(report, "wparam"));
        EXPECT_EQ(5, JsonNumber(report, "lparam"));
    }
    EXPECT_EQ(0, lib.IsLumeralAlive());

    HostProcess restarted;
    EXPECT_NE(firstWindow, restarted.window());
    EXPECT_EQ(1, lib.IsLumeralAlive());
    // Posted to the new window, with no reconnect from the client.
    EXPECT_NE(0, lib.UnregisterEventMessage(-2, 0x7FFFFFFF));
    std::string report = restarted.Next("unsubscribe");
    EXPECT_EQ(0x7FFFFFFF, JsonNumber(report, "wparam"));
    EXPECT_EQ(0xFFFFFFFEu, (unsigned long long)JsonNumber(report, "lparam"));
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

TEST(Presence, HostInfoBlockWithoutAWindow) {
    Library lib;
    FakeHostInfo published(0);
    EXPECT_EQ(0, lib.IsLumeralAlive());
    EXPECT_EQ(0, lib.GetLumeralAttribute(7));
    EXPECT_EQ(1, lib.GetLumeralLastError());
}

TEST(Presence, StaleWindowHandleFailsThePost) {
    Library lib;
    DWORD stale;
    {
        HostProcess host;
        stale = host.window();
    }
    // A block that still names a window that no longer exists.
    FakeHostInfo published(stale);
    EXPECT_EQ(0, lib.RegisterEventMessage(5, 7));
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

// Threads that call while the host's window goes away. A stop that found the
// window waits for the transaction lock (held here by another client) before
// it posts; meanwhile another thread's call finds the window gone and clears
// the cached one. The stop must still post to the window that it found, which
// fails, and never to no window at all, which would put the host's message in
// the calling thread's own queue and count as sent.
TEST(Presence, WindowLostWhileThreadsCallIsNeverReplacedByNone) {
    Library lib;
    const UINT hostMessage = RegisterWindowMessageA(HostMessageName);
    HeldMutex transaction(TransactionMutexName);
    volatile bool running = true;
    std::atomic<int> stray(0), stops(0);
    std::vector<std::thread> stoppers;
    for (int i = 0; i < 4; ++i)
        stoppers.emplace_back([&] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread has a queue, as a window's thread does
            while (running) {
                lib.StopLumeralSpeech(1);
                ++stops;
                while (PeekMessageA(&msg, nullptr, hostMessage, hostMessage, PM_REMOVE)) ++stray;
            }
        });
    for (int round = 0; round < 20; ++round) {
        HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        {
            FakeHostInfo published((DWORD)(UINT_PTR)window);
            ASSERT_EQ(1, lib.IsLumeralAlive());
            Sleep(20);
            DestroyWindow(window);
        }
        // Finds the window gone and the block closed: the cache is cleared.
        for (DWORD begin = GetTickCount(); GetTickCount() - begin < 30;) lib.IsLumeralAlive();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}  // the stops that reached the window
    }
    running = false;
    for (std::thread &t : stoppers) t.join();
    EXPECT_GT(stops.load(), 100) << "the stopping threads barely ran";
    EXPECT_EQ(0, stray.load()) << "stops were posted to no window, into the calling thread's queue";
}

TEST(Presence, ReadinessNeedsTheEventAndTheWindow) {
    Library lib;
    HostProcess host({"ready off"});
    EXPECT_EQ(1, lib.IsLumeralAlive());
    EXPECT_EQ(0, lib.GetLumeralStatus(1, 0));
    ASSERT_TRUE(host.Send("ready on"));
    EXPECT_EQ(1, lib.GetLumeralStatus(1, 12345));
    ASSERT_TRUE(host.Send("ready off"));
    EXPECT_EQ(0, lib.GetLumeralStatus(1, 0));
    // Readiness is answered here: the host sees no command exchange.
    EXPECT_EQ("", host.Next("command", 300));
}

TEST(Presence, ReadyEventWithoutHostIsNotReady) {
    Library lib;
    MarkLastError(lib);
    SetNamedEvent(HostReadyEventName, true);
    EXPECT_EQ(0, lib.GetLumeralStatus(1, 0));
    EXPECT_EQ(101, lib.GetLumeralLastError());
}

namespace {

HWND g_PostedTo;

BOOL WINAPI RecordPost(HWND window, UINT, WPARAM, LPARAM) {
    g_PostedTo = window;
    return TRUE;
}

}  // namespace

// The block holds the window in 32 bits; a 64-bit client widens it by sign
// extension, as the system does for handles from 32-bit code, so a word with
// its top bit set must not come out zero-extended.
TEST(Presence, WindowWordIsWidenedAsTheSystemWidensHandles) {
    Library lib;
    ImportHook post(lib.module, "user32.dll", "PostMessageA", (void *)RecordPost);
    ASSERT_TRUE(post.installed());
    const DWORD words[] = {0x00012345u, 0x80001234u, 0xFFFFFFF0u};
    for (DWORD word : words) {
        SCOPED_TRACE(word);
        FakeHostInfo published(word);
        g_PostedTo = nullptr;
        EXPECT_NE(0, lib.RegisterEventMessage(5, 7));
        EXPECT_EQ((HWND)(INT_PTR)(LONG)word, g_PostedTo);
    }
}

namespace {

std::atomic<int> g_InheritableOpens, g_Opens;

HANDLE WINAPI RecordOpenFileMapping(DWORD access, BOOL inherit, LPCSTR name) {
    ++g_Opens;
    if (inherit) ++g_InheritableOpens;
    return OpenFileMappingA(access, inherit, name);
}

}  // namespace

// The library reads the host's block and closes it again; a process that
// another thread starts meanwhile must not get a handle to it.
TEST(Presence, FindingTheHostOpensNothingInheritable) {
    Library lib;
    ImportHook open(lib.module, "kernel32.dll", "OpenFileMappingA", (void *)RecordOpenFileMapping);
    ASSERT_TRUE(open.installed());
    FakeHostInfo published(0x00012345u);
    g_Opens = g_InheritableOpens = 0;
    lib.IsLumeralAlive();
    EXPECT_GT(g_Opens.load(), 0) << "the host's block was not opened";
    EXPECT_EQ(0, g_InheritableOpens.load());
}
