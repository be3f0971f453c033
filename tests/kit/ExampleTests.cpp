// The examples as built by consumer.sh against the installed tree (folder
// in LMR_EXAMPLES_DIR, the installed bin/ on PATH), run with and without the
// host, and with and without the DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ToolRun.h"
#include "support/HostProcess.h"
#include "support/TestMain.h"

namespace {

// PATH without the installed bin/, so that LoadLibrary cannot find the DLL.
class SystemOnlyPath {
public:
    SystemOnlyPath() {
        char *path = std::getenv("PATH");
        saved_ = path ? path : "";
        char system[MAX_PATH];
        GetSystemDirectoryA(system, MAX_PATH);
        SetEnvironmentVariableA("PATH", system);
    }
    ~SystemOnlyPath() { SetEnvironmentVariableA("PATH", saved_.c_str()); }

private:
    std::string saved_;
};

struct ExampleCase {
    const char *program;
    bool host;
    bool dll;
    int exitCode;
    const char *output;
    const char *spoken;  // the text the host receives, or null
};

const ExampleCase Cases[] = {
    {"speak_and_stop.exe", true, true, 0, "spoken and stopped", "Hello from LMRManip."},
    {"speak_and_stop.exe", false, true, 1, "the host is not running", nullptr},
    {"dynamic_load.exe", true, true, 0, "spoken", "Hello from a program that loaded LMRManip.dll itself."},
    {"dynamic_load.exe", false, true, 0, "the host is not running: going on without speech", nullptr},
    {"dynamic_load.exe", false, false, 0, "LMRManip.dll is not installed", nullptr},
};

}  // namespace

TEST(Examples, RunWithAndWithoutTheHostAndTheDll) {
    const char *dir = std::getenv("LMR_EXAMPLES_DIR");
    ASSERT_TRUE(dir) << "LMR_EXAMPLES_DIR names no folder: run this through consumer.sh";
    for (const ExampleCase &c : Cases) {
        SCOPED_TRACE(std::string(c.program) + (c.host ? ", host running" : ", no host") +
                     (c.dll ? "" : ", no DLL"));
        std::unique_ptr<HostProcess> host(c.host ? new HostProcess : nullptr);
        std::unique_ptr<SystemOnlyPath> path(c.dll ? nullptr : new SystemOnlyPath);
        ToolRun run = RunTool("\"" + std::string(dir) + "\\" + c.program + "\"");
        EXPECT_EQ(c.exitCode, run.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.output)) << run.out;
        if (!host) continue;
        std::string speech = host->Next("speech");
        EXPECT_TRUE(Contains(speech, std::string("\"text\":\"") + c.spoken + "\"")) << speech;
        if (std::string(c.program) == "speak_and_stop.exe") {
            EXPECT_FALSE(host->Next("stop").empty());
        }
    }
}

// The speech test passes against the application that says "File saved",
// and fails, saying why, against one that says something else.
TEST(Examples, FileSavedPassesItsOwnSpeechTest) {
    const char *dir = std::getenv("LMR_EXAMPLES_DIR");
    ASSERT_TRUE(dir) << "LMR_EXAMPLES_DIR names no folder: run this through consumer.sh";
    std::string test = "\"" + std::string(dir) + "\\file_saved\\file_saved_speech_test.exe\"";
    ToolRun pass = RunTool(test);
    EXPECT_EQ(0, pass.exitCode) << pass.out << pass.err;
    EXPECT_TRUE(Contains(pass.out, "PASS: the application said \"File saved\"")) << pass.out;

    ToolRun fail = RunTool(test + " \"" + dir + "\\dynamic_load.exe\"");
    EXPECT_EQ(1, fail.exitCode) << fail.out << fail.err;
    EXPECT_TRUE(Contains(fail.out, "FAIL: it did not say \"File saved\"")) << fail.out;
}

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
