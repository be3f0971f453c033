// Finding the host, readiness and event subscription.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

// Threads that call while the host's window goes away. A call that found the
// window must post to that window, which then fails, and never to no window
// at all, which would put the host's message in the calling thread's own
// queue and count as sent. Every kind of call that posts is run; a stop waits
// for the transaction lock (held here by another client) before it posts,
// which widens its gap, while the others need the lock free to get as far as
// their post.
namespace {

struct PostingCall {
    const char *name;
    bool lockHeld;
    void (*call)(Library &lib);
};

const SpeechRequest *TinyRequest() {
    static SpeechRequest request = [] {
        SpeechRequest r = {};
        r.Version = 1;
        r.Length = 1;
        r.Text = L"a";
        return r;
    }();
    return &request;
}

const PostingCall PostingCalls[] = {
    {"stop", true, [](Library &lib) { lib.StopLumeralSpeech(1); }},
    {"speech", false, [](Library &lib) { lib.LumeralSpeech(TinyRequest()); }},
    {"simple speech", false, [](Library &lib) { lib.LumeralSimpleSpeechW(L"a", 0, 0, 0); }},
    {"letter", false, [](Library &lib) { lib.LumeralSpeechUnicodeLetter('a', 0); }},
    {"subscription", false, [](Library &lib) { lib.RegisterEventMessage(5, 7); }},
    {"unsubscription", false, [](Library &lib) { lib.UnregisterEventMessage(5, 7); }},
};

}  // namespace

TEST(Presence, WindowLostWhileThreadsCallIsNeverReplacedByNone) {
    Library lib;
    const UINT hostMessage = RegisterWindowMessageA(HostMessageName);
    for (const PostingCall &kind : PostingCalls) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<HeldMutex> transaction;
        if (kind.lockHeld) transaction.reset(new HeldMutex(TransactionMutexName));
        volatile bool running = true;
        // Calls are made only while a block is published: threads that keep
        // opening the block one after the other would keep it alive between
        // rounds.
        std::atomic<bool> calling(false);
        std::atomic<int> stray(0), calls(0);
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i)
            callers.emplace_back([&] {
                MSG msg;
                PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread has a queue, as a window's thread does
                while (running) {
                    if (!calling) {
                        Sleep(1);
                        continue;
                    }
                    kind.call(lib);
                    ++calls;
                    while (PeekMessageA(&msg, nullptr, hostMessage, hostMessage, PM_REMOVE)) ++stray;
                }
            });
        for (int round = 0; round < 20; ++round) {
            // A call in flight may still hold the last round's block.
            for (DWORD begin = GetTickCount(); SectionExists(HostInfoBlockName) && GetTickCount() - begin < 2000;) Sleep(1);
            HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            ASSERT_TRUE(window);
            {
                FakeHostInfo published((DWORD)(UINT_PTR)window);
                ASSERT_EQ(1, lib.IsLumeralAlive());
                calling = true;
                // The window's thread answers what is sent to it, as a
                // host's does: a request waits for it to take a posted one.
                for (DWORD begin = GetTickCount(); GetTickCount() - begin < 20;) {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
                    MSG sent;
                    PeekMessageA(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                }
                DestroyWindow(window);
            }
            calling = false;
            // Finds the window gone and the block closed: the cache is cleared.
            for (DWORD begin = GetTickCount(); GetTickCount() - begin < 30;) lib.IsLumeralAlive();
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}  // the calls that reached the window
        }
        running = false;
        for (std::thread &t : callers) t.join();
        EXPECT_GT(calls.load(), 100) << "the calling threads barely ran";
        EXPECT_EQ(0, stray.load()) << "messages were posted to no window, into the calling thread's queue";
    }
}

namespace {

// Holds the first caller of the library's window check after arming, once
// the check has found the window alive, until released.
struct WindowCheckTrap {
    std::atomic<bool> armed{false};
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~WindowCheckTrap() {
        CloseHandle(entered);
        CloseHandle(release);
    }
};
WindowCheckTrap *g_WindowCheck;

BOOL WINAPI HeldIsWindow(HWND window) {
    BOOL alive = IsWindow(window);
    if (alive && g_WindowCheck && g_WindowCheck->armed.exchange(false)) {
        SetEvent(g_WindowCheck->entered);
        WaitForSingleObject(g_WindowCheck->release, 10000);
    }
    return alive;
}

}  // namespace

// The gap the threads above seldom hit, held open: a caller stopped between
// its check of the cached window and its send while the window goes and
// another call clears the cache. It sends to the window it checked, which
// fails, never to no window, which would land in its own queue.
TEST(Presence, ACallHeldPastItsWindowCheckSendsToTheWindowItChecked) {
    Library lib;
    ImportHook check(lib.module, "user32.dll", "IsWindow", (void *)HeldIsWindow);
    ASSERT_TRUE(check.installed());
    for (const PostingCall &kind : PostingCalls) {
        SCOPED_TRACE(kind.name);
        WindowCheckTrap trap;
        g_WindowCheck = &trap;
        HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        std::unique_ptr<FakeHostInfo> published(new FakeHostInfo((DWORD)(UINT_PTR)window));
        ASSERT_EQ(1, lib.IsLumeralAlive());  // the window is cached
        trap.armed = true;
        int stray = 0;
        std::thread caller([&] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread has a queue, as a window's thread does
            kind.call(lib);
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++stray;
        });
        bool held = WaitForSingleObject(trap.entered, 10000) == WAIT_OBJECT_0;
        EXPECT_TRUE(held) << "the call never checked the window";
        DestroyWindow(window);
        published.reset();
        EXPECT_EQ(0, lib.IsLumeralAlive()) << "the window gone, the cache is cleared";
        SetEvent(trap.release);
        caller.join();
        EXPECT_EQ(0, stray) << "the call's message went to no window, into the calling thread's own queue";
        g_WindowCheck = nullptr;
    }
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
