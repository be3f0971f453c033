// The test-host library against the real host and DLL: every report kind
// read into its fields, the errors it names, waits that end in time, a host
// that dies under it, and a second helper refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TestHostSupport.h"
#include "kit/ToolRun.h"
#include "support/Process.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

namespace {

TestHost StartedHost(const std::vector<std::string> &script = {}) {
    TestHost host = NewTestHost(script);
    int result = LmrTestHostStart(host.get(), StartTimeoutMs);
    EXPECT_EQ(LMR_TH_OK, result) << LmrTestHostMessage(host.get());
    return host;
}

const LmrReport *Next(LmrTestHost *host, LmrReportKind kind, unsigned from) {
    const LmrReport *found = nullptr;
    int result = LmrTestHostWaitForKind(host, kind, from, 10000, &found);
    EXPECT_EQ(LMR_TH_OK, result) << LmrTestHostMessage(host);
    return found;
}

}  // namespace

// The client's calls in turn, each waited for from the report after the
// last, so the order is checked with the fields.
TEST(TestHostReports, EachKindArrivesInOrderWithItsFields) {
    TestHost host = StartedHost({"reply attribute 7 words=42,1,2,4294967295", "reply get-status 5 silent",
                                 "reading 66 B\\u00E9e", "speaking 3"});
    LmrTestHost *h = host.get();
    const LmrReport *started = LmrTestHostReport(h, 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(LMR_REPORT_STARTED, started->kind);
    EXPECT_NE(0u, started->window);
    EXPECT_NE(0u, started->pid);

    // Quotes, a backslash, a control character, and characters of two,
    // three and four UTF-8 bytes, one of them beyond the UTF-16 plane.
    const std::string text = "say \"it\" \\ \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 tab\tend";
    ASSERT_EQ(0, RunClient("say --param1 5 --param2 6 --param3 4294967295 --flags 0x100 \"say \\\"it\\\" \\ "
                           "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 tab\tend\""));
    const LmrReport *speech = Next(h, LMR_REPORT_SPEECH, 1);
    ASSERT_TRUE(speech);
    EXPECT_STREQ(text.c_str(), speech->text);
    // In UTF-16 units, where the character beyond the plane takes two.
    EXPECT_EQ((unsigned)MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0),
              speech->length);
    EXPECT_EQ(1u, speech->current);
    EXPECT_EQ(5u, speech->param1);
    EXPECT_EQ(6u, speech->param2);
    EXPECT_EQ(0xFFFFFFFFu, speech->param3);
    EXPECT_EQ(0x100u, speech->flags & 0x100u);
    EXPECT_EQ(speech->lparam, speech->requestId);
    EXPECT_STREQ("speech", speech->event);

    ASSERT_EQ(0, RunClient("letter 65 7"));
    const LmrReport *letter = Next(h, LMR_REPORT_LETTER, speech->index + 1);
    ASSERT_TRUE(letter);
    EXPECT_EQ(65u, letter->character);
    EXPECT_EQ(7u, letter->value);
    EXPECT_STREQ("A", letter->letter);

    ASSERT_EQ(0, RunClient("reading 66"));
    const LmrReport *reading = Next(h, LMR_REPORT_READING, letter->index + 1);
    ASSERT_TRUE(reading);
    EXPECT_EQ(66u, reading->character);
    EXPECT_STREQ("B\xC3\xA9" "e", reading->reading);
    EXPECT_STREQ("answer", reading->mode);
    EXPECT_EQ(3u, reading->length);

    ASSERT_EQ(0, RunClient("attribute 7"));
    const LmrReport *answered = Next(h, LMR_REPORT_COMMAND, reading->index + 1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(1000u, answered->command);
    EXPECT_EQ(7u, answered->param2);
    EXPECT_EQ(1u, answered->replied);
    EXPECT_EQ(0u, answered->replyStatus);
    const unsigned replyWords[4] = {42, 1, 2, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(replyWords[i], answered->replyWords[i]) << "word " << i;

    RunClient("--reply-timeout 200 status 5 11");
    const LmrReport *unanswered = Next(h, LMR_REPORT_COMMAND, answered->index + 1);
    ASSERT_TRUE(unanswered);
    EXPECT_EQ(1002u, unanswered->command);
    EXPECT_EQ(11u, unanswered->param1);
    EXPECT_EQ(0u, unanswered->replied);

    ASSERT_EQ(0, RunClient("subscribe 3 4"));
    const LmrReport *subscribe = Next(h, LMR_REPORT_SUBSCRIBE, unanswered->index + 1);
    ASSERT_TRUE(subscribe);
    EXPECT_EQ(3u, subscribe->lparam);
    EXPECT_EQ(4u, subscribe->wparam);

    ASSERT_EQ(0, RunClient("speaking"));
    const LmrReport *speaking = Next(h, LMR_REPORT_SPEAKING, subscribe->index + 1);
    ASSERT_TRUE(speaking);
    EXPECT_EQ(3u, speaking->answer);

    ASSERT_EQ(0, RunClient("stop 9"));
    const LmrReport *stop = Next(h, LMR_REPORT_STOP, speaking->index + 1);
    ASSERT_TRUE(stop);
    EXPECT_EQ(9u, stop->lparam);

    EXPECT_EQ(LMR_TH_OK, LmrTestHostSend(h, "speaking 0", 10000)) << LmrTestHostMessage(h);
    const LmrReport *applied = Next(h, LMR_REPORT_APPLIED, stop->index + 1);
    ASSERT_TRUE(applied);
    EXPECT_STREQ("speaking 0", applied->line);

    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(h, 10000)) << LmrTestHostMessage(h);
    EXPECT_EQ(0, LmrTestHostExitCode(h));
    unsigned count = LmrTestHostReportCount(h);
    ASSERT_GT(count, applied->index);
    EXPECT_EQ(LMR_REPORT_STOPPED, LmrTestHostReport(h, count - 1)->kind);
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(i, LmrTestHostReport(h, i)->index);
}

TEST(TestHostReports, WaitsFindLaterReportsFromTheGivenIndex) {
    TestHost host = StartedHost();
    LmrTestHost *h = host.get();
    ASSERT_EQ(0, RunClient("say \"File saved\""));
    ASSERT_EQ(0, RunClient("say \"File saved again\""));
    const LmrReport *first = nullptr, *second = nullptr;
    ASSERT_EQ(LMR_TH_OK, LmrTestHostWaitForSpeech(h, "File saved", 0, 10000, &first)) << LmrTestHostMessage(h);
    ASSERT_EQ(LMR_TH_OK, LmrTestHostWaitForSpeech(h, "File saved", first->index + 1, 10000, &second))
        << LmrTestHostMessage(h);
    EXPECT_STREQ("File saved", first->text);
    EXPECT_STREQ("File saved again", second->text);
    EXPECT_EQ(LMR_TH_TIMEOUT, LmrTestHostWaitForSpeech(h, "File saved", second->index + 1, 200, nullptr));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "File saved")) << LmrTestHostMessage(h);
}

// A wait for speech that the host found overwritten before it read it fails
// saying so, counting only what came from the wait's index on; the record
// says which request was lost.
TEST(TestHostReports, AWaitThatTimesOutNamesTheRequestsLost) {
    TestHost host = StartedHost();
    LmrTestHost *h = host.get();
    DWORD window = LmrTestHostReport(h, 0)->window;
    RequestBlockView block;
    PlaceSpeech(block, 500, L"File saved");
    ASSERT_TRUE(AnnounceRequest(window, channel::MessageSpeech, 499));
    ASSERT_TRUE(AnnounceRequest(window, channel::MessageSpeech, 498));
    const LmrReport *lost = Next(h, LMR_REPORT_SPEECH, 0);
    ASSERT_TRUE(lost);
    EXPECT_EQ(1u, lost->lost);
    EXPECT_EQ(0u, lost->current);
    EXPECT_EQ(499u, lost->lparam);
    EXPECT_EQ(500u, lost->requestId);
    ASSERT_TRUE(Next(h, LMR_REPORT_SPEECH, lost->index + 1));
    PlaceLetter(block, 501, 'B');
    ASSERT_TRUE(AnnounceRequest(window, channel::MessageLetter, 502));
    const LmrReport *letter = Next(h, LMR_REPORT_LETTER, 0);
    ASSERT_TRUE(letter);
    EXPECT_EQ(1u, letter->lost);
    EXPECT_EQ(502u, letter->lparam);

    EXPECT_EQ(LMR_TH_TIMEOUT, LmrTestHostWaitForSpeech(h, "File saved", 0, 200, nullptr));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "no speech containing 'File saved' within 200 ms; 2 speech requests "
                                                "from report 0 on were lost, overwritten by a later request before "
                                                "the host read them"))
        << LmrTestHostMessage(h);
    EXPECT_EQ(LMR_TH_TIMEOUT, LmrTestHostWaitForSpeech(h, "File saved", lost->index + 1, 200, nullptr));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "1 speech request from report " + std::to_string(lost->index + 1) +
                                                    " on was lost"))
        << LmrTestHostMessage(h);
    EXPECT_EQ(LMR_TH_TIMEOUT, LmrTestHostWaitForKind(h, LMR_REPORT_STOP, 0, 200, nullptr));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "; 3 requests from report 0 on were lost")) << LmrTestHostMessage(h);
    EXPECT_EQ(LMR_TH_TIMEOUT, LmrTestHostWaitForKind(h, LMR_REPORT_STOP, letter->index + 1, 200, nullptr));
    EXPECT_FALSE(Contains(LmrTestHostMessage(h), "lost")) << LmrTestHostMessage(h);
}

struct StartErrorCase {
    const char *name;
    std::string hostPath;  // "" for the default search
    std::vector<std::string> script;
    unsigned timeoutMs;
    bool atOnce;  // known before any wait for the host
    int result;
    const char *message;  // a part of the message
};

TEST(TestHostErrors, StartFailuresNameTheirCause) {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    const std::vector<StartErrorCase> cases = {
        {"no such file", BinPath("no-such-host.exe"), {}, 5000, true, LMR_TH_HOST_NOT_FOUND, "no-such-host.exe"},
        // A library, not a program: no process can be made of it.
        {"a file that is not a program", BinPath("LMRManip.dll"), {}, StartTimeoutMs, true, LMR_TH_CANNOT_START,
         "cannot start the host (error 193)"},
        {"bad start line", "", {"speaking 1", "speaking soon"}, StartTimeoutMs, false, LMR_TH_BAD_SCRIPT, "-e #2"},
        {"a program that ends at once", BinPath("lmrclient.exe"), {}, 10000, false, LMR_TH_CANNOT_START,
         "exit code"},
        // It waits on its input and reports nothing: the start gives up.
        {"a program that never comes up", std::string(system) + "\\cmd.exe", {}, 1500, false, LMR_TH_CANNOT_START,
         "not up within 1500 ms"},
    };
    for (const StartErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host = NewTestHost(c.script);
        if (!c.hostPath.empty()) {
            ASSERT_EQ(LMR_TH_OK, LmrTestHostSetHostPath(host.get(), c.hostPath.c_str()));
        }
        Clock::time_point start = Clock::now();
        EXPECT_EQ(c.result, LmrTestHostStart(host.get(), c.timeoutMs));
        EXPECT_LT(ElapsedMs(start), c.atOnce ? 3000 : (long long)c.timeoutMs + 3000);
        EXPECT_TRUE(Contains(LmrTestHostMessage(host.get()), c.message)) << LmrTestHostMessage(host.get());
        EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostSend(host.get(), "speaking 1", 1000));
        EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostStop(host.get(), 1000));
    }
}

// Start script lines reach the host as given, whatever the command line
// that carries them must escape: blanks, quotes, runs of backslashes, and
// backslashes that end a line, where the closing quote follows them. Each
// reading rule's TEXT (the script's \\ is one backslash) comes back in the
// reading the host answers; the comment that ends in one backslash must not
// take the next line into itself.
TEST(TestHostStart, ScriptLinesReachTheHostAsGiven) {
    struct Line {
        const char *line;
        unsigned character;  // 0: a comment
        const char *reading;
    };
    const Line lines[] = {
        {"reading 65 say\"it\"", 65, "say\"it\""},
        {"reading 66 \"quoted\"", 66, "\"quoted\""},
        {"reading\t67   a\\u0020b  length=3", 67, "a b"},
        {"reading 68 ends\\\\", 68, "ends\\"},
        {"reading 69 \\\\\\\\", 69, "\\\\"},
        {"reading 70 before\\\\\"quote", 70, "before\\\"quote"},
        {"# a folder C:\\dir\\", 0, nullptr},
        {"reading 71 after\\\\", 71, "after\\"},
    };
    std::vector<std::string> script;
    for (const Line &l : lines) script.push_back(l.line);
    TestHost host = StartedHost(script);
    LmrTestHost *h = host.get();
    unsigned from = 1;
    for (const Line &l : lines) {
        if (!l.character) continue;
        SCOPED_TRACE(l.line);
        ASSERT_EQ(0, RunClient("reading " + std::to_string(l.character)));
        const LmrReport *reading = Next(h, LMR_REPORT_READING, from);
        ASSERT_TRUE(reading);
        EXPECT_EQ(l.character, reading->character);
        EXPECT_STREQ(l.reading, reading->reading);
        from = reading->index + 1;
    }
}

TEST(TestHostErrors, MisuseIsRefusedAndARefusedLineChangesNothing) {
    TestHost idle = NewTestHost();
    EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostSend(idle.get(), "speaking 1", 1000));
    EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostWaitForKind(idle.get(), LMR_REPORT_SPEECH, 0, 1000, nullptr));
    EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostStop(idle.get(), 1000));
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostAddScriptLine(idle.get(), "speaking 1\nquit"));
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostSend(nullptr, "speaking 1", 1000));

    TestHost host = StartedHost({"speaking 4"});
    LmrTestHost *h = host.get();
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostAddScriptLine(h, "speaking 1"));
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostStart(h, 1000));
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostSend(h, "speaking 1\nquit", 1000));
    EXPECT_EQ(LMR_TH_BAD_SCRIPT, LmrTestHostSend(h, "speaking 1 hang=never", 10000));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "stdin:1")) << LmrTestHostMessage(h);
    ASSERT_EQ(0, RunClient("speaking"));
    const LmrReport *speaking = Next(h, LMR_REPORT_SPEAKING, 0);
    ASSERT_TRUE(speaking);
    EXPECT_EQ(4u, speaking->answer);
    // The answers still pair with their lines after a refusal.
    EXPECT_EQ(LMR_TH_OK, LmrTestHostSend(h, "speaking 2", 10000)) << LmrTestHostMessage(h);
    EXPECT_EQ(LMR_TH_BAD_SCRIPT, LmrTestHostSend(h, "bogus", 10000));
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "stdin:3")) << LmrTestHostMessage(h);
}

// A failure on one thread leaves the message another thread reads as it was.
TEST(TestHostErrors, EachThreadReadsTheMessageOfItsOwnFailure) {
    TestHost idle = NewTestHost();
    LmrTestHost *h = idle.get();
    EXPECT_STREQ("", LmrTestHostMessage(h));
    EXPECT_EQ(LMR_TH_INVALID_ARGUMENT, LmrTestHostSend(h, "speaking 1\nquit", 1000));
    const char *mine = LmrTestHostMessage(h);
    EXPECT_TRUE(Contains(mine, "one line")) << mine;
    std::string theirs;
    std::thread other([&] {
        theirs = LmrTestHostMessage(h);
        EXPECT_EQ(LMR_TH_NOT_RUNNING, LmrTestHostStop(h, 1000));
        theirs += "|" + std::string(LmrTestHostMessage(h));
    });
    other.join();
    EXPECT_EQ("|the host is not running", theirs);
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "one line")) << LmrTestHostMessage(h);
}

// The host's window thread applies script lines; while it is held by a
// speaking query that hangs, nothing it is asked answers, and each wait
// must still end at its time-out.
TEST(TestHostWaits, EndAtTheirTimeOutsWhileTheHostHangs) {
    TestHost host = StartedHost({"speaking 1 hang=8000"});
    LmrTestHost *h = host.get();
    ChildProcess client;
    ASSERT_TRUE(HoldHostWindow(h, client)) << "the speaking query did not hold the host's window";

    struct Wait {
        const char *name;
        unsigned timeoutMs;
        int (*run)(LmrTestHost *, unsigned);
    };
    const Wait waits[] = {
        {"script line", 400, [](LmrTestHost *t, unsigned ms) { return LmrTestHostSend(t, "speaking 0", ms); }},
        {"speech", 300,
         [](LmrTestHost *t, unsigned ms) { return LmrTestHostWaitForSpeech(t, "never said", 0, ms, nullptr); }},
        {"zero time-out", 0,
         [](LmrTestHost *t, unsigned ms) { return LmrTestHostWaitForKind(t, LMR_REPORT_STOP, 0, ms, nullptr); }},
    };
    for (const Wait &w : waits) {
        SCOPED_TRACE(w.name);
        Clock::time_point start = Clock::now();
        EXPECT_EQ(LMR_TH_TIMEOUT, w.run(h, w.timeoutMs)) << LmrTestHostMessage(h);
        long long took = ElapsedMs(start);
        EXPECT_GE(took + 20, (long long)w.timeoutMs);
        EXPECT_LT(took, (long long)w.timeoutMs + 1500);
    }
    // More input than the pipe holds, none of it read: each line still
    // ends at its time-out.
    const std::string comment = "# " + std::string(200, 'x');
    Clock::time_point flood = Clock::now();
    for (int i = 0; i < 500; ++i) ASSERT_EQ(LMR_TH_TIMEOUT, LmrTestHostSend(h, comment.c_str(), 0)) << "line " << i;
    EXPECT_LT(ElapsedMs(flood), 3000) << "100 kB unread blocked the sends";
    // The quit cannot be applied either: the stop ends it by force.
    Clock::time_point start = Clock::now();
    EXPECT_EQ(LMR_TH_STOP_FORCED, LmrTestHostStop(h, 500)) << LmrTestHostMessage(h);
    EXPECT_LT(ElapsedMs(start), 3000);
    EXPECT_NE(-1, LmrTestHostExitCode(h));
    WaitChild(client, 15000);
    CloseChild(client);
}

TEST(TestHostEnd, AHostKilledUnderAWaitIsReportedAtOnce) {
    TestHost host = StartedHost();
    LmrTestHost *h = host.get();
    DWORD pid = LmrTestHostReport(h, 0)->pid;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    ASSERT_TRUE(process) << "cannot open the host, pid " << pid;
    std::thread killer([process] {
        Sleep(500);
        TerminateProcess(process, 77);
    });
    Clock::time_point start = Clock::now();
    EXPECT_EQ(LMR_TH_HOST_ENDED, LmrTestHostWaitForSpeech(h, "never said", 0, 20000, nullptr));
    EXPECT_LT(ElapsedMs(start), 5000);
    killer.join();
    CloseHandle(process);
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "exit code 77")) << LmrTestHostMessage(h);
    EXPECT_EQ(77, LmrTestHostExitCode(h));
    EXPECT_EQ(LMR_TH_HOST_ENDED, LmrTestHostSend(h, "speaking 1", 5000));
    EXPECT_EQ(LMR_TH_HOST_ENDED, LmrTestHostStop(h, 5000));
    // What came before the end stays readable.
    EXPECT_EQ(LMR_REPORT_STARTED, LmrTestHostReport(h, 0)->kind);
}

TEST(TestHostEnd, ASecondHelperIsRefusedAndTheFirstRunsOn) {
    TestHost first = StartedHost();
    TestHost second = NewTestHost();
    EXPECT_EQ(LMR_TH_HOST_RUNNING, LmrTestHostStart(second.get(), StartTimeoutMs));
    EXPECT_TRUE(Contains(LmrTestHostMessage(second.get()), "another host is already running"))
        << LmrTestHostMessage(second.get());
    EXPECT_EQ(3, LmrTestHostExitCode(second.get()));
    second.reset();

    ASSERT_EQ(0, RunClient("say \"still here\""));
    EXPECT_EQ(LMR_TH_OK, LmrTestHostWaitForSpeech(first.get(), "still here", 0, 10000, nullptr))
        << LmrTestHostMessage(first.get());
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(first.get(), 10000)) << LmrTestHostMessage(first.get());

    // Once the first has stopped, the next starts.
    TestHost third = StartedHost();
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(third.get(), 10000)) << LmrTestHostMessage(third.get());
}
