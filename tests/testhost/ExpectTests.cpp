// lmrhost --expect FILE as a CI script runs it: the host ends by itself,
// with 0 once the expectations are met and 4 naming the missing ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestHostSupport.h"
#include "kit/ToolRun.h"
#include "support/Process.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

namespace {

// Reads the host's reports until `until` appears or it has ended.
bool ReadUntil(ChildProcess &host, std::string &out, const char *until, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        ReadAvailable(host.stdoutRead, out);
        if (out.find(until) != std::string::npos) return true;
        if (WaitForSingleObject(host.process, 10) == WAIT_OBJECT_0) {
            ReadAvailable(host.stdoutRead, out);
            return out.find(until) != std::string::npos;
        }
    }
    return false;
}

std::vector<std::string> LinesWith(const std::string &text, const std::string &part) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (Contains(line, part)) lines.push_back(line);
    }
    return lines;
}

constexpr const char *Quit = "<quit on stdin>";

// The cases that leave something missing end the host with quit once the
// client is done, so that no case depends on how fast the client runs; the
// time-out has a test of its own.
struct ExpectCase {
    const char *name;
    std::string file;
    std::vector<std::string> calls;  // lmrclient arguments, or Quit
    int exitCode;
    size_t met;
    std::vector<std::string> missing;  // the ends of the missing expectations, in order
};

}  // namespace

TEST(HostExpectations, EndWithZeroWhenMetAndNameWhatIsMissing) {
    const std::vector<ExpectCase> cases = {
        {"listed, all met", "speech File saved\nletter 65\nstop 3\n",
         {"say \"File saved now\"", "letter 65", "stop 3"}, 0, 3, {}},
        {"listed, out of order", "stop\nspeech Hello\n", {"say Hello", "stop", Quit}, 4, 1,
         {":2: speech Hello"}},
        {"any order", "order any\nstop\nspeech Hello\n", {"say Hello", "stop"}, 0, 2, {}},
        {"one request meets one expectation", "order any\nspeech Hi\nspeech Hi\n", {"say Hi", Quit}, 4, 1,
         {":3: speech Hi"}},
        {"a stop with another value", "# the value matters\nstop 5\n", {"stop 4", Quit}, 4, 0,
         {":2: stop 5"}},
        {"the host ends first", "speech A\nletter 66\nstop\n", {"say A", Quit}, 4, 1,
         {":2: letter 66", ":3: stop"}},
    };
    for (const ExpectCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = TempFile("lmrhost-expect.txt", c.file);
        ChildProcess host = StartChild("\"" + BinPath("lmrhost.exe") + "\" --json --expect \"" + file + "\"", true);
        std::string out;
        ASSERT_TRUE(ReadUntil(host, out, "\"started\"", 30000)) << out;
        for (const std::string &call : c.calls) {
            if (call == Quit) {
                DWORD written;
                WriteFile(host.stdinWrite, "quit\n", 5, &written, nullptr);
            } else {
                EXPECT_EQ(0, RunClient(call)) << call;
            }
        }
        EXPECT_TRUE(ReadUntil(host, out, "\"stopped\"", 10000)) << out;
        EXPECT_EQ(c.exitCode, WaitChild(host, 5000)) << out;
        ReadAvailable(host.stdoutRead, out);
        CloseChild(host);
        std::vector<std::string> missing = LinesWith(out, "\"event\":\"missing\"");
        ASSERT_EQ(c.missing.size(), missing.size()) << out;
        for (size_t i = 0; i < missing.size(); ++i)
            EXPECT_TRUE(Contains(missing[i], c.missing[i] + "\",\"lost\":0}")) << missing[i];
        EXPECT_EQ(c.met, LinesWith(out, "\"event\":\"met\"").size()) << out;
    }
}

struct BadFileCase {
    const char *content;  // null: no file
    const char *message;
    const char *earlier = nullptr;  // a file given before it
};

TEST(HostExpectations, ABadFileStopsTheStartNamingItsLine) {
    const BadFileCase cases[] = {
        {"speech Hi\nspeak Hi\n", "lmrhost-bad-expect.txt:2: unknown expectation 'speak'"},
        {"timeout soon\n", "lmrhost-bad-expect.txt:1: 'timeout' takes MS"},
        {"letter A\n", "lmrhost-bad-expect.txt:1: 'letter' takes CHAR"},
        {"order sometimes\n", "lmrhost-bad-expect.txt:1: 'order' takes listed or any"},
        {"# nothing\n\n", "holds no expectation"},
        {nullptr, "cannot open expectations"},
        // The settings hold for the whole run: a second one is refused,
        // in the same file or another.
        {"timeout 500\nstop\ntimeout 900\n", "lmrhost-bad-expect.txt:3: 'timeout' was set already at"},
        {"speech Hi\ntimeout 500\n", "lmrhost-bad-expect.txt:2: 'timeout' was set already at", "stop\ntimeout 900\n"},
        {"order any\nspeech Hi\n", "lmrhost-bad-expect.txt:1: 'order' was set already at", "stop\norder listed\n"},
    };
    for (const BadFileCase &c : cases) {
        SCOPED_TRACE(c.message);
        std::string file = c.content ? TempFile("lmrhost-bad-expect.txt", c.content) : BinPath("no-such-file.txt");
        std::string earlier = c.earlier ? "--expect \"" + TempFile("lmrhost-earlier-expect.txt", c.earlier) + "\" " : "";
        ToolRun run = RunTool(ToolCommand("lmrhost.exe", earlier + "--expect \"" + file + "\""));
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_TRUE(Contains(run.err, c.earlier ? "lmrhost-earlier-expect.txt:2 (" : "")) << run.err;
        EXPECT_FALSE(Contains(run.out, "started")) << run.out;
    }
}

TEST(HostExpectations, TheTimeOutEndsTheHostAndListsWhatIsMissing) {
    std::string file = TempFile("lmrhost-expect-timeout.txt", "speech never said\nstop\ntimeout 700\n");
    Clock::time_point start = Clock::now();
    ToolRun run = RunTool(ToolCommand("lmrhost.exe", "--expect \"" + file + "\""));
    long long took = ElapsedMs(start);
    EXPECT_EQ(4, run.exitCode) << run.out << run.err;
    EXPECT_GE(took, 700);
    EXPECT_LT(took, 15000);
    EXPECT_TRUE(Contains(run.err, "2 of 2 expectations not met within 700 ms")) << run.err;
    EXPECT_TRUE(Contains(run.err, "lmrhost-expect-timeout.txt:1: speech never said")) << run.err;
    EXPECT_TRUE(Contains(run.err, "lmrhost-expect-timeout.txt:2: stop")) << run.err;
    EXPECT_TRUE(Contains(run.out, "missing ")) << run.out;
}

// An expectation missing at the end names the requests of its kind that were
// lost, overwritten before the host read them, since its text may have been
// one of them; the readable log names each lost request by its message.
TEST(HostExpectations, AMissingOneNamesWhatWasLost) {
    std::string file = TempFile("lmrhost-expect-lost.txt", "order any\nspeech first\nletter 66\nstop\n");
    ToolRun run;
    std::thread host([&] { run = RunTool(ToolCommand("lmrhost.exe", "--expect \"" + file + "\"")); });
    HWND window = nullptr;
    for (int tries = 0; !window && tries < 3000; ++tries) {
        window = FindWindowA("LumeralStandInHost", nullptr);
        if (!window) Sleep(10);
    }
    EXPECT_TRUE(window) << "the host did not come up";
    if (window) {
        DWORD id = (DWORD)(ULONG_PTR)window;
        RequestBlockView block;
        PlaceSpeech(block, 300, L"first");
        PlaceSpeech(block, 301, L"second");
        PlaceLetter(block, 302, 'A');
        EXPECT_TRUE(AnnounceRequest(id, channel::MessageSpeech, 300));
        EXPECT_TRUE(AnnounceRequest(id, channel::MessageSpeech, 301));
        EXPECT_TRUE(AnnounceRequest(id, channel::MessageLetter, 303));
        EXPECT_TRUE(AnnounceRequest(id, channel::MessageLetter, 302));
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    host.join();
    EXPECT_EQ(4, run.exitCode) << run.out << run.err;
    for (const char *lost : {"speech lost lparam=300", "speech lost lparam=301", "letter lost lparam=303"})
        EXPECT_TRUE(Contains(run.out, lost)) << run.out;
    EXPECT_TRUE(Contains(run.out, "letter requestId=302 current=1")) << run.out;
    EXPECT_TRUE(Contains(run.out, "lmrhost-expect-lost.txt:2: speech first lost=2")) << run.out;
    EXPECT_TRUE(Contains(run.out, "lmrhost-expect-lost.txt:3: letter 66 lost=1")) << run.out;
    EXPECT_TRUE(Contains(run.out, "lmrhost-expect-lost.txt:4: stop\n")) << run.out;
    EXPECT_TRUE(Contains(run.err, "lmrhost-expect-lost.txt:2: speech first (2 speech requests were lost, "
                                  "overwritten by a later request before the host read it: this may be one)"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "lmrhost-expect-lost.txt:3: letter 66 (1 letter request was lost")) << run.err;
}
