// Speech and letter requests are posted, and the host never says it has read
// one: the next request, of any kind, waits briefly for the host's window to
// deal with what was posted to it before overwriting the block.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/Timing.h"

namespace {

// The host's window kept busy by a speaking query from a thread of its own,
// for as long as the host was scripted to hang on one (`speaking 0 hang=MS`).
class BusyWindow {
public:
    BusyWindow(Library &lib, HostProcess &host) : query_([&lib] { lib.IsLumeralSpeakingNow(); }) {
        // Busy once a message of our own is no longer answered at once.
        HWND window = (HWND)(ULONG_PTR)host.window();
        DWORD_PTR ignored;
        Clock::time_point start = Clock::now();
        while (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5, &ignored) && ElapsedMs(start) < 5000)
            Sleep(1);
    }
    ~BusyWindow() { query_.join(); }
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    std::thread query_;
};

enum class Kind { Speech, Letter, Reading, Exchange };

std::wstring Text(int n) { return L"text " + std::to_wstring(n); }
int Character(int n) { return 'A' + n % 26; }

void Make(Library &lib, Kind kind, int n) {
    wchar_t reading[4];
    switch (kind) {
    case Kind::Speech: EXPECT_EQ(1, lib.LumeralSimpleSpeechW(Text(n).c_str(), 0, 0, 0)); break;
    case Kind::Letter: EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter(Character(n), 0)); break;
    case Kind::Reading: EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(Character(n), 0, reading, 4)); break;
    case Kind::Exchange: EXPECT_EQ(0, lib.GetLumeralStatus(2, 0)); break;
    }
}

// A posted request `n` as the host took it: current, with its own text or
// character. A reading or an exchange was answered, which says as much.
void ExpectTaken(HostProcess &host, Kind kind, int n) {
    if (kind == Kind::Speech) {
        std::string seen = host.Next("speech");
        EXPECT_EQ(1, JsonNumber(seen, "current")) << "overwritten before the host read it: " << seen;
        std::wstring wide = Text(n);
        std::string text(wide.begin(), wide.end());
        EXPECT_NE(std::string::npos, seen.find("\"text\":\"" + text + "\"")) << seen;
    } else if (kind == Kind::Letter) {
        std::string seen = host.Next("letter");
        EXPECT_EQ(1, JsonNumber(seen, "current")) << "overwritten before the host read it: " << seen;
        EXPECT_EQ(Character(n), JsonNumber(seen, "character"));
    }
}

}  // namespace

// Two requests in a row while the host's window is busy: the second waits
// until the first has been read, whatever its kind, so both are taken.
TEST(PostedRequest, TwoRequestsWhileTheHostIsBusyAreBothTaken) {
    const struct {
        const char *name;
        Kind first, second;
    } cases[] = {
        {"speech, speech", Kind::Speech, Kind::Speech},
        {"speech, letter", Kind::Speech, Kind::Letter},
        {"letter, speech", Kind::Letter, Kind::Speech},
        // A reading is sent, so the host would handle it before the letter.
        {"letter, reading", Kind::Letter, Kind::Reading},
        {"speech, command exchange", Kind::Speech, Kind::Exchange},
    };
    constexpr int Rounds = 4;
    Library lib;
    HostProcess host({"speaking 0 hang=40"});
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < Rounds; ++round, n += 2) {
            {
                BusyWindow busy(lib, host);
                Make(lib, c.first, n);
                Make(lib, c.second, n + 1);
            }
            ExpectTaken(host, c.first, n);
            ExpectTaken(host, c.second, n + 1);
        }
    }
}

// A host that stays busy is waited for only briefly: the request then
// overwrites the one before it, which is lost, and the call succeeds.
TEST(PostedRequest, HungHostIsWaitedForBriefly) {
    Library lib;
    HostProcess host({"speaking 0 hang=1500"});
    Clock::time_point start;
    long long waited;
    {
        BusyWindow busy(lib, host);
        Make(lib, Kind::Speech, 0);
        start = Clock::now();
        Make(lib, Kind::Speech, 1);
        waited = ElapsedMs(start);
    }
    EXPECT_GE(waited, 80) << "the request did not wait for the host";
    EXPECT_LT(waited, 600) << "the wait for a hung host is not bounded";
    std::string first = host.Next("speech"), second = host.Next("speech");
    EXPECT_EQ(0, JsonNumber(first, "current")) << first;
    EXPECT_EQ(1, JsonNumber(second, "current")) << second;
}

// A stop or a subscription posted just before a speech stands ahead of it in
// the host's queue, and the host handles one posted message between two of
// the wait's own: the next request waits for those too, so the speech is
// still taken and not overwritten (the way an application stops what is
// being said and speaks twice in a row).
TEST(PostedRequest, MessagesPostedAheadOfARequestAreWaitedForToo) {
    const struct {
        const char *name;
        int ahead;
    } cases[] = {
        {"a stop", 1},
        {"a stop and a subscription", 2},
        {"three stops", 3},
    };
    Library lib;
    HostProcess host({"speaking 0 hang=40"});
    int n = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 3; ++round, n += 2) {
            // An exchange last, so that the first speech has nothing to wait
            // for and only the second one's wait stands between them.
            Make(lib, Kind::Exchange, 0);
            {
                BusyWindow busy(lib, host);
                for (int i = 0; i < c.ahead; ++i) {
                    if (i == 1) lib.RegisterEventMessage(0x400, 7);
                    else lib.StopLumeralSpeech(0);
                }
                Make(lib, Kind::Speech, n);
                Make(lib, Kind::Speech, n + 1);
            }
            ExpectTaken(host, Kind::Speech, n);
            ExpectTaken(host, Kind::Speech, n + 1);
        }
    }
}
