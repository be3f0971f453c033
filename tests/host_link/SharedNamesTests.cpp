// The names of the shared objects, written out here rather than taken from
// the shared format header, so that a wrong name there fails even though the
// library and the host would agree on it. Each side is checked alone: the
// library loaded with no host, the host running with no library loaded.
#include <gtest/gtest.h>

#include "support/HostProcess.h"
#include "support/Library.h"

namespace {

const char HostMessageLiteral[] = "UserDemand{D901FD89-EF30-4953-BCB6-2A6E0C700C40}";
const char RequestBlockLiteral[] = "{CA19A42B-63BC-4809-9757-A6B75F435E79}";
const char HostInfoBlockLiteral[] = "{95CBEA17-F80D-41ee-879B-23652A4D768F}";
const char KeyTableBlockLiteral[] = "{B85D5764-C9A2-4f3a-891F-13CC4AD703A4}";
const char *const MutexLiterals[] = {
    "{4B932856-3322-4465-9867-54662E4D0528}",  // BlockMutex
    "{72EDE029-D31C-403e-9707-8E2B69352E6D}",  // TransactionMutex
};
const char *const EventLiterals[] = {
    "{5789E092-EF25-4b09-9930-2135519CAEB5}",  // RequestEvent
    "{82A534A7-D96E-427c-BCA3-6F920D8C1409}",  // ReplyEvent
    "{A3AC1819-9F3D-4dd5-997E-DA1AF4C78DA7}",  // SyncDoneEvent
    "{46DC7A21-1BAB-46fb-A7C3-6D75238E2DF2}",  // SpeechPostedEvent
    "{FAFCAB0E-754E-42e4-8753-27245F008DAA}",  // HostReadyEvent
};
const UINT_PTR StopCode = 1001;

bool Opens(HANDLE handle) {
    if (handle) CloseHandle(handle);
    return handle != nullptr;
}

void ExpectChannelObjects() {
    for (const char *name : MutexLiterals) EXPECT_TRUE(Opens(OpenMutexA(SYNCHRONIZE, FALSE, name))) << name;
    for (const char *name : EventLiterals) EXPECT_TRUE(Opens(OpenEventA(SYNCHRONIZE, FALSE, name))) << name;
    EXPECT_TRUE(Opens(OpenFileMappingA(FILE_MAP_READ, FALSE, RequestBlockLiteral)));
}

// A window of the test's own, published under the HostInfoBlock's name.
class OwnHostWindow {
public:
    OwnHostWindow()
        : window_(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)),
          section_(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, HostInfoBlockLiteral)) {
        DWORD *view = section_ ? (DWORD *)MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, 12) : nullptr;
        EXPECT_TRUE(window_ && view);
        if (!view) return;
        view[1] = (DWORD)(UINT_PTR)window_;
        UnmapViewOfFile(view);
    }
    ~OwnHostWindow() {
        if (section_) CloseHandle(section_);
        if (window_) DestroyWindow(window_);
    }
    HWND window() const { return window_; }

private:
    HWND window_;
    HANDLE section_;
};

}  // namespace

TEST(SharedNames, TheLibraryUsesTheseNames) {
    Library lib;
    ExpectChannelObjects();
    // The stop is posted as the registered message, found through the block.
    OwnHostWindow own;
    lib.StopLumeralSpeech(7);
    MSG message = {};
    UINT hostMessage = RegisterWindowMessageA(HostMessageLiteral);
    ASSERT_TRUE(PeekMessageA(&message, own.window(), hostMessage, hostMessage, PM_REMOVE))
        << "no message registered as " << HostMessageLiteral;
    EXPECT_EQ(StopCode, message.wParam);
    EXPECT_EQ(7, (int)message.lParam);
}

TEST(SharedNames, TheHostUsesTheseNames) {
    HostProcess host({"keytable version 2"});
    ExpectChannelObjects();
    EXPECT_TRUE(Opens(OpenFileMappingA(FILE_MAP_READ, FALSE, HostInfoBlockLiteral)));
    EXPECT_TRUE(Opens(OpenFileMappingA(FILE_MAP_READ, FALSE, KeyTableBlockLiteral)));
    PostMessageA((HWND)(UINT_PTR)host.window(), RegisterWindowMessageA(HostMessageLiteral), StopCode, 9);
    EXPECT_EQ(9, JsonNumber(host.Next("stop"), "lparam"));
}
