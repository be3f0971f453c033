// Which code page ANSI speech text is converted with: the system's, the
// thread locale's, and the older systems' path through the locale data. Each
// case is a child process, since the Windows version is fixed when a process
// starts. The system code page comes with the whole run (Wine takes it from
// LC_ALL), so the program runs once as it is (1252) and once more under
// LC_ALL=ja_JP.UTF-8 (932); each run takes the cases of its code page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "speech/SpeechSupport.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/ReportedVersion.h"

using namespace channel;

namespace {

int g_VersionCalls, g_LocaleCalls;
decltype(&GetVersionExA) g_RealGetVersionEx;
decltype(&GetLocaleInfoA) g_RealGetLocaleInfo;

BOOL WINAPI CountedGetVersionEx(LPOSVERSIONINFOA info) {
    ++g_VersionCalls;
    return g_RealGetVersionEx(info);
}

int WINAPI CountedGetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
    ++g_LocaleCalls;
    return g_RealGetLocaleInfo(locale, type, data, size);
}

struct CodePageCase {
    const char *name;
    UINT systemCodePage;
    const char *version;  // Windows version of the child, or null
    LCID threadLocale;    // 0: the thread keeps its locale
    int versionCalls, localeCalls;
    std::u16string expected;  // what 0x82 0xA0 becomes
};

}  // namespace

// Child: speaks the bytes 0x82 0xA0 twice as ANSI text and prints how often
// the DLL asked for the system version and the locale data.
int SayAnsiChild(int argc, char **argv) {
    if (argc > 0) SetThreadLocale((LCID)std::strtoul(argv[0], nullptr, 16));
    Library lib;
    ImportHook version(lib.module, "kernel32.dll", "GetVersionExA", (void *)CountedGetVersionEx);
    ImportHook locale(lib.module, "kernel32.dll", "GetLocaleInfoA", (void *)CountedGetLocaleInfo);
    g_RealGetVersionEx = version.original<decltype(&GetVersionExA)>();
    g_RealGetLocaleInfo = locale.original<decltype(&GetLocaleInfoA)>();
    int results = lib.LumeralSimpleSpeechA("\x82\xA0", 0, 0, 0) + lib.LumeralSimpleSpeechA("\x82\xA0", 0, 0, 0);
    std::printf("results=%d version=%d locale=%d\n", results, g_VersionCalls, g_LocaleCalls);
    return 0;
}

TEST(CodePage, AnsiTextFollowsTheSystemAndTheThread) {
    const CodePageCase cases[] = {
        {"1252 system", 1252, nullptr, 0, 1, 0, u"\u201A\u00A0"},
        {"9x, 1252", 1252, "win98", 0, 1, 2, u"\u201A\u00A0"},
        {"NT 4, 1252", 1252, "nt40", 0, 1, 2, u"\u201A\u00A0"},
        {"1252 system, 932 thread", 1252, nullptr, 0x411, 1, 0, u"\u3042"},
        {"932 system", 932, nullptr, 0, 1, 0, u"\u3042"},
        {"932 system, 1252 thread", 932, nullptr, 0x409, 1, 0, u"\u201A\u00A0"},
        {"9x, 932", 932, "win98", 0, 1, 2, u"\u3042"},
        {"9x, 932 system, 1252 thread", 932, "win98", 0x409, 1, 2, u"\u201A\u00A0"},
        {"NT 4, 932", 932, "nt40", 0, 1, 2, u"\u3042"},
    };
    HostProcess host;
    RequestBlockView block;
    int ran = 0;
    for (const CodePageCase &c : cases) {
        if (c.systemCodePage != GetACP()) continue;
        ++ran;
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReportedVersion> version(c.version ? new ReportedVersion("speech_tests.exe", c.version) : nullptr);
        std::string command = "\"" + BinPath("speech_tests.exe") + "\" --say-ansi";
        if (c.threadLocale) {
            char locale[16];
            std::snprintf(locale, sizeof locale, " %lx", (unsigned long)c.threadLocale);
            command += locale;
        }
        std::string output;
        ASSERT_EQ(0, RunChildForOutput(command, output));
        char expected[64];
        std::snprintf(expected, sizeof expected, "results=2 version=%d locale=%d\r\n", c.versionCalls, c.localeCalls);
        EXPECT_EQ(expected, output);
        EXPECT_EQ(c.expected, AreaText(block));
        host.Next("speech");
        host.Next("speech");
    }
    if (!ran) GTEST_SKIP() << "no case for system code page " << GetACP();
}

TEST(CodePage, PauseLimitAppliesToTheConvertedLength) {
    // 2202 bytes: 1102 units where 0x82 0xA0 is one character (932), 2202
    // where each byte is one (1252).
    std::string text;
    for (int i = 0; i < 1100; ++i) text += "\x82\xA0";
    text += " x";
    Library lib;
    HostProcess host;
    RequestBlockView block;
    SpeechRequest request = AnsiRequest(text, SpeechFlagInsertPauses);
    EXPECT_EQ(1, lib.LumeralSpeech(&request));
    ASSERT_FALSE(host.Next("speech").empty());
    bool tagged = block.header()->Flags & SpeechFlagTagged;
    EXPECT_EQ(GetACP() == 932, tagged);
    std::u16string area = AreaText(block);
    EXPECT_EQ(GetACP() == 932 ? 1100u + 9 : 2202u, area.size());
}

// The run under LC_ALL=ja_JP.UTF-8 says which code page it expects, so that
// it cannot pass on the cases of another one.
TEST(CodePage, RunHasTheSystemCodePageItExpects) {
    const char *expected = std::getenv("LMR_EXPECT_ACP");
    if (!expected) GTEST_SKIP() << "the run expects no particular code page";
    EXPECT_EQ((UINT)std::atoi(expected), GetACP());
}
