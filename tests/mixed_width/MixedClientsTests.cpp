// Clients of both widths driving one host at once: this program through its
// own LMRManip.dll, and the other width's command-line client in processes
// that run at the same time. The host is this build's; the other build runs
// the same tests with its own, so each host width meets both client widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/TestMain.h"

namespace {

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// One run of the other width's lmrclient, on its own thread, and a line
// that its output must hold.
struct OtherClient {
    std::string arguments;
    std::string expected;
    int code;
    std::string output;
};

OtherClient Other(const std::string &arguments, const std::string &expected) {
    return {arguments, expected, -1, ""};
}

void ExpectSucceeded(const std::vector<OtherClient> &clients) {
    for (const OtherClient &c : clients) {
        EXPECT_EQ(0, c.code) << c.arguments << "\n" << c.output;
        EXPECT_TRUE(Contains(c.output, c.expected)) << c.arguments << "\n" << c.output;
    }
}

void RunOtherClients(std::vector<OtherClient> &clients, const std::function<void()> &meanwhile) {
    std::string client = "\"" + OtherBinDir() + "lmrclient.exe\" ";
    std::vector<std::thread> threads;
    for (OtherClient &c : clients)
        threads.emplace_back([&c, client] { c.code = RunChildForOutput(client + c.arguments, c.output); });
    meanwhile();
    for (std::thread &t : threads) t.join();
}

// Every speech report the host gives until it has been quiet for a while.
std::vector<std::string> SpeechReports(HostProcess &host) {
    std::vector<std::string> reports;
    for (std::string line; !(line = host.Next("speech", 3000)).empty();) reports.push_back(line);
    return reports;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(MixedWidthClients, SyncSpeechWithPausesFromBothAtOnce) {
    ASSERT_FALSE(OtherBinDir().empty()) << "LMR_OTHER_BIN names no build of the other width";
    HostProcess host({"sync done=50"});
    Library lib;
    const int OtherCount = 3, OwnCount = 6;
    std::vector<OtherClient> others;
    for (int i = 0; i < OtherCount; ++i)
        others.push_back(Other("say --notify --pauses \"other" + std::to_string(i) + "   end\"", "notified: yes"));

    RunOtherClients(others, [&] {
        for (int i = 0; i < OwnCount; ++i) {
            std::u16string text = u"own" + std::u16string(1, char16_t(u'0' + i)) + u"   end";
            HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            SpeechRequest request = {};
            request.Version = 1;
            request.Flags = SpeechFlagSync | SpeechFlagNotify | SpeechFlagInsertPauses;
            request.NotifyEvent = done;
            request.Length = (unsigned)text.size();
            request.Text = text.data();
            EXPECT_EQ(1, lib.LumeralSpeech(&request)) << i;
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 10000)) << "own request " << i << " not notified";
            CloseHandle(done);
        }
    });

    ExpectSucceeded(others);
    // A request may be overwritten before the host takes it, which then
    // reports it lost, with the later one's fields. What must hold: every
    // message reached the host, each with one client's whole request (its
    // three spaces a 60 ms pause, and marked so), and requests of both widths
    // among them.
    std::vector<std::string> reports = SpeechReports(host);
    EXPECT_EQ(size_t(OtherCount + OwnCount), reports.size()) << Joined(reports);
    int own = 0, other = 0;
    for (const std::string &line : reports) {
        int matches = 0;
        for (int i = 0; i < OtherCount + OwnCount; ++i) {
            bool isOther = i < OtherCount;
            std::string label = (isOther ? "other" : "own") + std::to_string(isOther ? i : i - OtherCount);
            if (!Contains(line, "\"text\":\"" + label + "\\\\Pau=60\\\\end\"")) continue;
            ++matches;
            ++(isOther ? other : own);
        }
        EXPECT_EQ(1, matches) << "not one client's whole text: " << line;
        EXPECT_TRUE(JsonNumber(line, "flags") & SpeechFlagTagged) << line;
    }
    EXPECT_GT(own, 0) << Joined(reports);
    EXPECT_GT(other, 0) << Joined(reports);
}

TEST(MixedWidthClients, ExchangesLettersReadingsAndKeysFromBothAtOnce) {
    ASSERT_FALSE(OtherBinDir().empty()) << "LMR_OTHER_BIN names no build of the other width";
    HostProcess host({"reply attribute 7 words=42", "reply get-status 2 words=9", "reading 65 AB",
                      "keytable version 2", "key 0 65 700", "key 4 66 700"});
    Library lib;
    std::vector<OtherClient> others = {Other("attribute 7", "result: 42"), Other("status 2", "result: 9"),
                                       Other("reading 65", "reading: AB"),
                                       Other("key 700", "match 1: modifier 3 key 66"),
                                       Other("letter 67 5", "last error: 0"), Other("attribute 7", "result: 42")};

    int ownRounds = 0;
    RunOtherClients(others, [&] {
        // Keep calling while the other clients run, a few rounds at least.
        for (; ownRounds < 8; ++ownRounds) {
            EXPECT_EQ(42, lib.GetLumeralAttribute(7));
            EXPECT_EQ(9, lib.GetLumeralStatus(2, 0));
            wchar_t reading[8] = {};
            EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(65, 0, reading, 8));
            EXPECT_EQ(std::wstring(L"AB"), reading);
            unsigned short modifier = 0, key = 0;
            EXPECT_EQ(2, lib.GetLumeralShortcutKey(700, &modifier, &key, 1));
            EXPECT_EQ(3, modifier);
            EXPECT_EQ(66, key);
            EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter(66, 3));
        }
    });

    ExpectSucceeded(others);
    // Every letter message reached the host with one request's character and
    // value together. A letter, like speech, may be overwritten before the
    // host takes it by the next request that fills the same fields: another
    // letter, or a reading (65 and 0 here).
    int letters = 0;
    for (std::string line; !(line = host.Next("letter", 3000)).empty(); ++letters) {
        long long character = JsonNumber(line, "character"), value = JsonNumber(line, "value");
        EXPECT_TRUE((character == 66 && value == 3) || (character == 67 && value == 5) ||
                    (character == 65 && value == 0))
            << line;
    }
    EXPECT_EQ(ownRounds + 1, letters);
}

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
