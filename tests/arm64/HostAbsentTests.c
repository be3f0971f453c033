/* Every export of the ARM64 DLL with no host running, under the arm64 Wine:
 * each one's failure result, what it does to LastError, and that it leaves
 * its out-values alone; and the attributes, which need no host. A C program
 * with no C runtime of its own (none exists for ARM64 here): it starts at
 * its own entry point and prints through msvcrt.dll (TestOutput.h). */
#include "LMRManip.h"
#include "TestOutput.h"

/* LastError as the case leaves it: the code, or UNCHANGED for the exports
 * that report an absent host by their result alone. */
#define UNCHANGED (-1)
#define MARK LMR_ERR_INVALID_ARGUMENT

static wchar_t g_Wide[8];
static char g_Ansi[8];
static int g_Second;
static unsigned short g_Modifier, g_Key;

static void ResetOutputs(void) {
    for (int i = 0; i < 8; ++i) g_Wide[i] = L'#', g_Ansi[i] = '#';
    g_Second = 77;
    g_Modifier = g_Key = 9;
}

static int OutputsUntouched(void) {
    for (int i = 0; i < 8; ++i)
        if (g_Wide[i] != L'#' || g_Ansi[i] != '#') return 0;
    return g_Second == 77;
}

static int CallIsLumeralAlive(void) { return IsLumeralAlive(); }
static int CallReadiness(void) { return GetLumeralStatus(1, 0); }
static int CallRegister(void) { return RegisterEventMessage(5, 7); }
static int CallUnregister(void) { return UnregisterEventMessage(5, 7); }
static int CallCommand(void) { LumeralCommand(3, 4); return 0; }
static int CallShortcutKey(void) {
    int count = GetLumeralShortcutKey(700, &g_Modifier, &g_Key, 0);
    /* Both outputs are cleared first, whatever follows. */
    return g_Modifier || g_Key ? -99 : count;
}
static int CallHasSyncSpeechDone(void) { return HasSyncSpeechDone(); }
static int CallAttribute(void) { return GetLumeralAttribute(7); }
static int CallGetStatus(void) { return GetLumeralStatus(2, 0); }
static int CallSetStatus(void) { return SetLumeralStatus(2, 1, 1); }
static int CallVoiceStopped(void) { return IsLumeralVoiceStopped(&g_Second); }
static int CallSpeaking(void) { return IsLumeralSpeakingNow(); }
static int CallStop(void) { StopLumeralSpeech(7); return 0; }
static int CallSpeech(void) {
    static const wchar_t text[] = L"From ARM64";
    SpeechRequest request = {1, 0, 1, 2, 3, 0, NULL, 0, 10, text};
    return LumeralSpeech(&request);
}
static int CallSimpleSpeechW(void) { return LumeralSimpleSpeechW(L"From ARM64", 0, 0, 0); }
static int CallSimpleSpeechA(void) { return LumeralSimpleSpeechA("From ARM64", 0, 0, 0); }
static int CallUnicodeLetter(void) { return LumeralSpeechUnicodeLetter(0x41, 0); }
static int CallAnsiLetter(void) { return LumeralSpeechAnsiLetter("A", 0); }
static int CallUnicodeReading(void) { return GetLumeralUnicodeLetterReading(0x41, 0, g_Wide, 8); }
static int CallAnsiReading(void) { return GetLumeralAnsiLetterReading("A", 0, g_Ansi, 8); }

typedef struct AbsentCase {
    const char *name;
    int (*call)(void);
    int result;
    int lastError;
} AbsentCase;

static const AbsentCase Cases[] = {
    {"IsLumeralAlive", CallIsLumeralAlive, 0, UNCHANGED},
    {"GetLumeralStatus(1, 0)", CallReadiness, 0, UNCHANGED},
    {"RegisterEventMessage", CallRegister, 0, UNCHANGED},
    {"UnregisterEventMessage", CallUnregister, 0, UNCHANGED},
    {"LumeralCommand", CallCommand, 0, UNCHANGED},
    {"GetLumeralShortcutKey", CallShortcutKey, 0, UNCHANGED},
    /* It never asks the host: nothing synchronous is pending at load. */
    {"HasSyncSpeechDone", CallHasSyncSpeechDone, 1, UNCHANGED},
    {"GetLumeralAttribute", CallAttribute, 0, LMR_ERR_HOST_NOT_FOUND},
    {"GetLumeralStatus(2, 0)", CallGetStatus, -1, LMR_ERR_HOST_NOT_FOUND},
    {"SetLumeralStatus", CallSetStatus, -1, LMR_ERR_HOST_NOT_FOUND},
    {"IsLumeralVoiceStopped", CallVoiceStopped, -1, LMR_ERR_HOST_NOT_FOUND},
    {"IsLumeralSpeakingNow", CallSpeaking, 0, LMR_ERR_HOST_NOT_FOUND},
    {"StopLumeralSpeech", CallStop, 0, LMR_ERR_HOST_NOT_FOUND},
    {"LumeralSpeech", CallSpeech, 0, LMR_ERR_HOST_NOT_FOUND},
    {"LumeralSimpleSpeechW", CallSimpleSpeechW, 0, LMR_ERR_HOST_NOT_FOUND},
    {"LumeralSimpleSpeechA", CallSimpleSpeechA, 0, LMR_ERR_HOST_NOT_FOUND},
    {"LumeralSpeechUnicodeLetter", CallUnicodeLetter, 0, LMR_ERR_HOST_NOT_FOUND},
    {"LumeralSpeechAnsiLetter", CallAnsiLetter, 0, LMR_ERR_HOST_NOT_FOUND},
    {"GetLumeralUnicodeLetterReading", CallUnicodeReading, 0, LMR_ERR_HOST_NOT_FOUND},
    {"GetLumeralAnsiLetterReading", CallAnsiReading, 0, LMR_ERR_HOST_NOT_FOUND},
};

/* A failure that sets a code the cases never give, so that "unchanged" can
 * be told from "set". */
static void MarkLastError(void) { LumeralSimpleSpeechW(NULL, 0, 0, 0); }

static void RunCase(const AbsentCase *c) {
    ResetOutputs();
    MarkLastError();
    int result = c->call();
    int error = GetLumeralLastError();
    int wanted = c->lastError == UNCHANGED ? MARK : c->lastError;
    Check(result == c->result && error == wanted && OutputsUntouched(),
          "%s: result %d (want %d), LastError %d (want %d), out-values kept", c->name, result, c->result, error, wanted);
}

static void CheckAttributes(void) {
    Check(GetLMDllAttributeInt(LMR_ATTR_FIXED) == 5, "attribute 1 is 5");
    Check(GetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT) == 3500, "the reply time-out starts at 3500");
    Check(GetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT) == 2500, "the lock time-out starts at 2500");
    SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, 70000);
    Check(GetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT) == 4464, "a time-out keeps its low 16 bits");
    SetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT, 20000);
    Check(GetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT) == 10000, "the pause unit is clamped to 10000");
    SetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT, -5);
    Check(GetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT) == 0, "and to 0");
    Check(GetLMDllAttributeInt(4242) == -1 && GetLumeralLastError() == LMR_ERR_INVALID_ARGUMENT,
          "an unknown attribute is -1, with LMR_ERR_INVALID_ARGUMENT");
    SetLMDllAttributeInt(LMR_ATTR_FIXED, 7);
    Check(GetLMDllAttributeInt(LMR_ATTR_FIXED) == 5, "attribute 1 cannot be set");
}

static void CheckArgumentsFirst(void) {
    Check(GetLumeralUnicodeLetterReading(0x41, 0, NULL, 8) == 0 && GetLumeralLastError() == LMR_ERR_INVALID_ARGUMENT,
          "a reading with no buffer is refused before the host is looked for");
    Check(LumeralSpeechAnsiLetter("", 0) == 0 && GetLumeralLastError() == LMR_ERR_INVALID_ARGUMENT,
          "an empty ANSI letter is refused before the host is looked for");
}

/* A frame of 64 KB, written at its lowest byte first: the stack probe
 * (__chkstk, from the build's own CompilerSupport.c) runs in the prologue,
 * while the arguments wait in x0 to x7, and must touch each page down to
 * the frame's end and no further, keeping every register but x16 and x17. */
static void __attribute__((noinline)) MarkEnds(char *pages, unsigned int size, int low, int high) {
    pages[0] = (char)low;
    pages[size - 1] = (char)high;
}

static int __attribute__((noinline)) DeepFrame(int a, int b, int c, int d, int e, int f, int g, int h) {
    char pages[64 * 1024];
    MarkEnds(pages, sizeof pages, a, h);
    return pages[0] * 10000000 + b * 1000000 + c * 100000 + d * 10000 + e * 1000 + f * 100 + g * 10 +
           pages[sizeof pages - 1];
}

static DWORD WINAPI RunDeepFrame(void *result) {
    *(int *)result = DeepFrame(1, 2, 3, 4, 5, 6, 7, 8);
    return 0;
}

/* On a new thread of 256 KB: a probe that walked too far would fault
 * below its stack, one that moved sp or lost an argument would show in the
 * result. */
static void CheckStackProbe(void) {
    int result = 0;
    HANDLE thread = CreateThread(NULL, 256 * 1024, RunDeepFrame, &result, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    int finished = thread && WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    if (thread) CloseHandle(thread);
    Check(finished && result == 12345678, "a frame of 64 KB on a thread of 256 KB keeps its arguments (%d)", result);
}

/* The entry point itself: there is no C runtime to call main. */
void __cdecl HostAbsentEntry(void) {
    Check(GetLumeralLastError() == 0, "nothing has failed at load");
    for (unsigned int i = 0; i < sizeof Cases / sizeof Cases[0]; ++i) RunCase(&Cases[i]);
    CheckArgumentsFirst();
    CheckAttributes();
    CheckStackProbe();
    Finish();
}
