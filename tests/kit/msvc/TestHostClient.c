/* A speech test built MSVC-style (clang, lld-link) against LMRTestHost.lib
 * and LMRManip.lib, as an application's own test is: it starts the stand-in
 * host through the helper, speaks through the DLL, and checks what the host
 * received, the helper's messages included. It has no C runtime of its own:
 * the C library functions the helper calls come from msvcrt.dll. */
#include "LMRManip.h"
#include "LMRTestHost.h"
#include "Checks.h"

/* The helper's message, for a check that failed. */
static void CheckHost(int passed, const char *what, LmrTestHost *host) {
    Check(passed, what);
    if (!passed) {
        Print("      ");
        Print(LmrTestHostMessage(host));
        Print("\n");
    }
}

static int Equal(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

static int Contains(const char *text, const char *part) {
    for (; *text; ++text) {
        const char *t = text, *p = part;
        while (*p && *t == *p) ++t, ++p;
        if (!*p) return 1;
    }
    return !*part;
}

static void Exchange(LmrTestHost *host) {
    const LmrReport *said = NULL;
    Check(LumeralSimpleSpeechW(L"Saved from an MSVC-style test", 7, 0, 9) == 1, "LumeralSimpleSpeechW speaks");
    CheckHost(LmrTestHostWaitForSpeech(host, "MSVC-style", 0, 10000, &said) == LMR_TH_OK,
              "the host received the speech", host);
    if (said) {
        Check(Equal(said->text, "Saved from an MSVC-style test"), "with its whole text");
        Check(said->param1 == 7 && said->param3 == 9, "and its params");
    }

    const LmrReport *answered = NULL;
    Check(IsLumeralSpeakingNow() == 1, "IsLumeralSpeakingNow gives the start script's answer");
    CheckHost(LmrTestHostWaitForKind(host, LMR_REPORT_SPEAKING, 0, 10000, &answered) == LMR_TH_OK,
              "the host reported the speaking query", host);
    if (answered) Check(answered->answer == 1, "with the answer it gave");

    CheckHost(LmrTestHostSend(host, "speaking 0", 10000) == LMR_TH_OK, "a script line applies while it runs", host);
    Check(IsLumeralSpeakingNow() == 0, "and changes the answer");
    Check(LmrTestHostSend(host, "no-such-line", 10000) == LMR_TH_BAD_SCRIPT, "a bad script line is refused");
    Check(Contains(LmrTestHostMessage(host), "no-such-line"), "with the host's message naming it");
    Check(LmrTestHostWaitForKind(host, LMR_REPORT_LETTER, 0, 200, NULL) == LMR_TH_TIMEOUT,
          "a wait for what never comes times out");
    Check(Contains(LmrTestHostMessage(host), "no matching report within 200 ms ("), "and says so");
}

/* The entry point itself: there is no C runtime to call main. */
void __cdecl TestHostClientEntry(void) {
    LmrTestHost *host = LmrTestHostCreate();
    Check(host != NULL, "LmrTestHostCreate");
    if (!host) ExitProcess(1);
    Check(LmrTestHostAddScriptLine(host, "speaking 1") == LMR_TH_OK, "a start script line is taken");
    /* lmrhost.exe is found beside the loaded LMRManip.dll. */
    int started = LmrTestHostStart(host, 30000) == LMR_TH_OK;
    CheckHost(started, "the host starts", host);
    if (started) {
        Exchange(host);
        CheckHost(LmrTestHostStop(host, 10000) == LMR_TH_OK, "the host stops cleanly", host);
        Check(LmrTestHostExitCode(host) == 0, "with exit code 0");
        Check(LmrTestHostSend(host, "speaking 1", 1000) == LMR_TH_NOT_RUNNING, "a stopped host takes no line");
    }
    LmrTestHostClose(host);
    ExitProcess(g_Failures ? 1 : 0);
}
