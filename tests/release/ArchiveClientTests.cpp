// Clients built against an unpacked release archive alone (their folder in
// LMR_CLIENTS_DIR), run with that archive's DLL on PATH against that
// archive's stand-in host (LMR_OTHER_BIN, with LMR_OTHER_HOST): each must
// reach the host, which must receive its text. The examples' speech test,
// built against the archive's test helper, starts that host itself and must
// pass. archive.sh runs this.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ToolRun.h"
#include "support/HostProcess.h"
#include "support/TestMain.h"

namespace {

struct ClientCase {
    const char *program;  // below LMR_CLIENTS_DIR
    const char *output;   // a line it prints when it has spoken
    const char *spoken;   // the text the host receives
    bool stops;           // it stops the speech too
};

const char SpeakAndStopText[] = "Hello from LMRManip.";
const char DynamicLoadText[] = "Hello from a program that loaded LMRManip.dll itself.";

const ClientCase Cases[] = {
    {"gcc\\speak_and_stop.exe", "spoken and stopped", SpeakAndStopText, true},
    {"gcc\\dynamic_load.exe", "spoken", DynamicLoadText, false},
    {"cmake\\speak_and_stop.exe", "spoken and stopped", SpeakAndStopText, true},
    {"cmake\\dynamic_load.exe", "spoken", DynamicLoadText, false},
    {"msvc\\msvc_client.exe", "ok:   with a host, LumeralSimpleSpeechW speaks", "Hello from an MSVC-style client.",
     false},
    // Saves note.txt in the working folder, then says so.
    {"cmake\\file_saved\\file_saved.exe", "saved note.txt", "File saved", false},
};

const char *ClientsDir() {
    const char *dir = std::getenv("LMR_CLIENTS_DIR");
    EXPECT_TRUE(dir) << "LMR_CLIENTS_DIR names no folder: run this through archive.sh";
    return dir ? dir : "";
}

}  // namespace

TEST(ArchiveClients, EachSpeaksToTheArchivesHost) {
    std::string dir = ClientsDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(std::getenv("LMR_OTHER_HOST")) << "the host must be the archive's (LMR_OTHER_HOST, LMR_OTHER_BIN)";
    for (const ClientCase &c : Cases) {
        SCOPED_TRACE(c.program);
        HostProcess host;
        ToolRun run = RunTool("\"" + dir + "\\" + c.program + "\"");
        EXPECT_EQ(0, run.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.output)) << run.out;
        EXPECT_FALSE(Contains(run.out, "FAIL")) << run.out;
        std::string speech = host.Next("speech");
        EXPECT_TRUE(Contains(speech, std::string("\"text\":\"") + c.spoken + "\"")) << speech;
        if (c.stops) {
            EXPECT_FALSE(host.Next("stop").empty());
        }
    }
}

// It runs file_saved.exe beside it against the host beside it, both copied
// from the archive by the examples' build, and checks what the host heard.
TEST(ArchiveClients, TheExamplesSpeechTestPasses) {
    std::string dir = ClientsDir();
    ASSERT_FALSE(dir.empty());
    ToolRun run = RunTool("\"" + dir + "\\cmake\\file_saved\\file_saved_speech_test.exe\"", "", 60000);
    EXPECT_EQ(0, run.exitCode) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "PASS: the application said \"File saved\"")) << run.out;
}

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
