/* Every export of the ARM64 DLL against the ARM64 stand-in host, under the
 * arm64 Wine, checked by what the host received: speech with its text and
 * flags, letters, readings, the command exchange, status, subscriptions,
 * shortcut keys, a stop, the speaking query, a synchronous speech and its
 * completion; and the faults one process can make: a silent host, a host
 * that keeps the block, another transaction holding the host. A C program
 * with no C runtime of its own (see HostAbsentTests.c); the host runs
 * through the test-host library. */
#include "LMRManip.h"
#include "LMRTestHost.h"
#include "TestOutput.h"

#define WAIT_MS 10000

static LmrTestHost *g_Host;
/* Reports before this index have been looked at. */
static unsigned int g_From;

static void CheckHost(int passed, const char *what) {
    if (!Check(passed, "%s", what)) printf("      %s\n", LmrTestHostMessage(g_Host));
}

static int Equal(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

static int EqualWide(const wchar_t *a, const wchar_t *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

/* The next report of that kind since the last one looked at, or null (the
 * failed check names it). */
static const LmrReport *Next(LmrReportKind kind, const char *what) {
    const LmrReport *found = NULL;
    CheckHost(LmrTestHostWaitForKind(g_Host, kind, g_From, WAIT_MS, &found) == LMR_TH_OK, what);
    if (found) g_From = found->index + 1;
    return found;
}

/* No report of that kind comes within a short while. */
static void NoneCame(LmrReportKind kind, const char *what) {
    Check(LmrTestHostWaitForKind(g_Host, kind, g_From, 300, NULL) == LMR_TH_TIMEOUT, "%s", what);
}

static void Send(const char *line) {
    int applied = LmrTestHostSend(g_Host, line, WAIT_MS) == LMR_TH_OK;
    if (!Check(applied, "the host applies \"%s\"", line)) printf("      %s\n", LmrTestHostMessage(g_Host));
}

static void CheckSpeech(void) {
    Check(LumeralSimpleSpeechW(L"Wide speech from ARM64", 3, SpeechFlagNotify | SpeechFlagTagged, 9) == 1,
          "LumeralSimpleSpeechW speaks");
    const LmrReport *r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r)
        Check(Equal(r->text, "Wide speech from ARM64") && r->param1 == 3 && r->param2 == 0 && r->param3 == 9 &&
                  r->flags == (SpeechFlagTagged | SpeechFlagSimple),
              "with its text, its params, and its flags less Notify, plus Simple");

    Check(LumeralSimpleSpeechA("ANSI speech from ARM64", 1, 0, 2) == 1, "LumeralSimpleSpeechA speaks");
    r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r) Check(Equal(r->text, "ANSI speech from ARM64") && r->param1 == 1, "converted, with its params");

    static const wchar_t text[] = L"A request of its own";
    SpeechRequest request = {1, 0, 11, 12, 13, SpeechFlagTagged, NULL, 0, 9, text};
    Check(LumeralSpeech(&request) == 1, "LumeralSpeech speaks a request");
    r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r)
        Check(Equal(r->text, "A request") && r->param1 == 11 && r->param2 == 12 && r->param3 == 13 &&
                  r->flags == SpeechFlagTagged,
              "its first Length units, with its params and flags");

    /* UTF-16 text one byte off its alignment, as a byte buffer or a packed
     * record hands it over. */
    static const wchar_t odd[] = L"Text at an odd address";
    static char bytes[sizeof odd + 1];
    for (unsigned int i = 0; i < sizeof odd; ++i) bytes[i + 1] = ((const char *)odd)[i];
    const wchar_t *unaligned = (const wchar_t *)(const void *)(bytes + 1);
    Check(LumeralSimpleSpeechW(unaligned, 0, 0, 0) == 1, "LumeralSimpleSpeechW speaks a text at an odd address");
    r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r) Check(Equal(r->text, "Text at an odd address"), "whole");
    SpeechRequest oddRequest = {1, 0, 0, 0, 0, 0, NULL, 0, 22, unaligned};
    Check(LumeralSpeech(&oddRequest) == 1, "and LumeralSpeech a request whose text is there");
    r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r) Check(Equal(r->text, "Text at an odd address"), "whole");

    request.Version = 2;
    Check(LumeralSpeech(&request) == 0 && GetLumeralLastError() == LMR_ERR_BAD_REQUEST_VERSION,
          "a request of version 2 is refused");
    NoneCame(LMR_REPORT_SPEECH, "and never reaches the host");
}

static void CheckSyncSpeech(void) {
    Send("sync done=700");
    Check(LumeralSimpleSpeechW(L"Synchronous", 0, SpeechFlagSync, 0) == 1, "a synchronous speech is acknowledged");
    Check(HasSyncSpeechDone() == 0, "HasSyncSpeechDone is 0 while it runs");
    const LmrReport *r = Next(LMR_REPORT_SPEECH, "the host received it");
    if (r) Check(r->flags == (SpeechFlagSync | SpeechFlagSimple), "with Sync and Simple");
    Next(LMR_REPORT_SYNC_DONE, "the host finished it");
    DWORD begin = GetTickCount();
    while (!HasSyncSpeechDone() && GetTickCount() - begin < WAIT_MS) Sleep(20);
    Check(HasSyncSpeechDone() == 1, "HasSyncSpeechDone is 1 once it is done");

    HANDLE done = CreateEventA(NULL, TRUE, FALSE, NULL);
    static const wchar_t text[] = L"Notified";
    SpeechRequest request = {1, 0, 0, 0, 0, SpeechFlagSync | SpeechFlagNotify, done, 0, 8, text};
    Check(LumeralSpeech(&request) == 1, "a synchronous speech with a completion event");
    Check(WaitForSingleObject(done, WAIT_MS) == WAIT_OBJECT_0, "sets the event once the host has finished it");
    Next(LMR_REPORT_SYNC_DONE, "which the host reported");
    CloseHandle(done);
    Send("sync done=0");
}

static void CheckStopAndSpeaking(void) {
    StopLumeralSpeech(7);
    const LmrReport *r = Next(LMR_REPORT_STOP, "StopLumeralSpeech reaches the host");
    if (r) Check(r->lparam == 7, "with its value");
    Send("speaking 1");
    Check(IsLumeralSpeakingNow() == 1, "IsLumeralSpeakingNow gives the host's answer");
    r = Next(LMR_REPORT_SPEAKING, "the host answered the speaking query");
    if (r) Check(r->answer == 1, "with 1");
}

static void CheckLetters(void) {
    Check(LumeralSpeechUnicodeLetter(0x3042, 5) != 0, "LumeralSpeechUnicodeLetter");
    const LmrReport *r = Next(LMR_REPORT_LETTER, "the host received the letter");
    if (r) Check(r->character == 0x3042 && r->value == 5, "its character and value");
    Check(LumeralSpeechAnsiLetter("B", 6) != 0, "LumeralSpeechAnsiLetter");
    r = Next(LMR_REPORT_LETTER, "the host received the letter");
    if (r) Check(r->character == 0x42 && r->value == 6, "its character and value");
}

static void CheckReadings(void) {
    wchar_t wide[8] = {0};
    Check(GetLumeralUnicodeLetterReading(0x41, 3, wide, 8) != 0, "GetLumeralUnicodeLetterReading");
    Check(EqualWide(wide, L"Ay"), "gives the host's reading");
    const LmrReport *r = Next(LMR_REPORT_READING, "the host received the request");
    if (r) Check(r->character == 0x41 && r->value == 3, "its character and value");
    char ansi[8] = {0};
    Check(GetLumeralAnsiLetterReading("A", 4, ansi, 8) != 0 && Equal(ansi, "Ay"), "GetLumeralAnsiLetterReading");
    Next(LMR_REPORT_READING, "the host received the request");
    Send("reading-mode fail");
    Check(GetLumeralUnicodeLetterReading(0x41, 0, wide, 8) == 0 && GetLumeralLastError() == LMR_ERR_READING_FAILED,
          "a reading the host fails is LMR_ERR_READING_FAILED");
    Next(LMR_REPORT_READING, "the host received the request");
    Send("reading-mode answer");
}

/* Exchanges: the script line, the call, and what the host must have seen. */
static int g_Second;
static int AskAttribute(void) { return GetLumeralAttribute(7); }
static int AskStatus(void) { return GetLumeralStatus(5, 9); }
static int SetStatus(void) { return SetLumeralStatus(4, 7, 9); }
static int AskVoiceStopped(void) { return IsLumeralVoiceStopped(&g_Second); }
static int AskFailed(void) { return GetLumeralAttribute(8); }

typedef struct Exchange {
    const char *line;
    const char *name;
    int (*call)(void);
    int result, lastError;
    unsigned int command, param1, param2, words[4];
} Exchange;

static const Exchange Exchanges[] = {
    {"reply attribute 7 words=42", "GetLumeralAttribute(7)", AskAttribute, 42, 0, 1000, 0, 7, {0, 0, 0, 0}},
    {"reply get-status 5 words=8", "GetLumeralStatus(5, 9)", AskStatus, 8, 0, 1002, 9, 5, {0, 0, 0, 0}},
    {"reply set-status 4 words=3", "SetLumeralStatus(4, 7, 9)", SetStatus, 3, 0, 1003, 0, 4, {0, 7, 9, 0}},
    {"reply voice-stopped * words=1,6", "IsLumeralVoiceStopped", AskVoiceStopped, 1, 0, 1001, 0, 7950, {0, 0, 0, 0}},
    {"reply attribute 8 status=0x8000", "a failed reply", AskFailed, -1, LMR_ERR_REPLY_ERROR, 1000, 0, 8, {0, 0, 0, 0}},
    {"reply attribute 8 status=0xC000", "a marked failed reply", AskFailed, -1, LMR_ERR_REPLY_ERROR_MARKED, 1000, 0, 8,
     {0, 0, 0, 0}},
};

static void RunExchange(const Exchange *e) {
    Send(e->line);
    /* A mark that a success leaves as it is. */
    SetLMDllAttributeInt(LMR_ATTR_FIXED, 0);
    int result = e->call();
    int error = GetLumeralLastError();
    int wanted = e->lastError ? e->lastError : LMR_ERR_INVALID_ARGUMENT; /* the mark */
    Check(result == e->result && error == wanted, "%s: result %d (want %d), LastError %d (want %d)", e->name, result,
          e->result, error, wanted);
    const LmrReport *r = Next(LMR_REPORT_COMMAND, "the host received the exchange");
    if (!r) return;
    int same = r->command == e->command && r->param1 == e->param1 && r->param2 == e->param2;
    for (int i = 0; i < 4; ++i) same = same && r->words[i] == e->words[i];
    Check(same, "%s placed command %u, params %u %u, words %u %u %u %u", e->name, r->command, r->param1, r->param2,
          r->words[0], r->words[1], r->words[2], r->words[3]);
}

static void CheckExchanges(void) {
    for (unsigned int i = 0; i < sizeof Exchanges / sizeof Exchanges[0]; ++i) RunExchange(&Exchanges[i]);
    g_Second = 77;
    AskVoiceStopped();
    Check(g_Second == 6, "IsLumeralVoiceStopped stores word 1 of the reply");
    Send("reset");
}

static void CheckPresence(void) {
    Check(IsLumeralAlive() == 1, "IsLumeralAlive finds the host");
    Check(GetLumeralStatus(1, 0) == 1, "GetLumeralStatus(1) sees it ready");
    Send("ready off");
    Check(GetLumeralStatus(1, 0) == 0, "and not ready once it says so");
    Send("ready on");
    NoneCame(LMR_REPORT_COMMAND, "readiness needs no command exchange");

    Check(RegisterEventMessage(5, 7) != 0, "RegisterEventMessage posts");
    const LmrReport *r = Next(LMR_REPORT_SUBSCRIBE, "the host received the subscription");
    if (r) Check(r->wparam == 7 && r->lparam == 5, "with the arguments crossed");
    Check(UnregisterEventMessage(-2, 0x7FFFFFFF) != 0, "UnregisterEventMessage posts");
    r = Next(LMR_REPORT_UNSUBSCRIBE, "the host received the end of it");
    if (r) Check(r->wparam == 0x7FFFFFFF && r->lparam == 0xFFFFFFFEu, "with the arguments crossed");
}

static void CheckShortcutKeys(void) {
    unsigned short modifier = 9, key = 9;
    Check(GetLumeralShortcutKey(700, &modifier, &key, 0) == 0 && modifier == 0 && key == 0,
          "no key table: no keys, outputs 0");
    Send("keytable version 3");
    Send("key 0 65 700");
    Send("key 15 66 700");
    Send("assign 1 0 18301 2 67");
    Check(GetLumeralShortcutKey(700, &modifier, &key, 1) == 2 && modifier == 1024 && key == 66,
          "a command on two keys: the second is position 15's, modifier 1024");
    Check(GetLumeralShortcutKey(18301, &modifier, &key, 0) == 1 && modifier == 2 && key == 67,
          "a command of the first list");
    Check(GetLumeralShortcutKey(700, &modifier, &key, 2) == 2 && modifier == 0 && key == 0,
          "an index past the matches gives outputs 0");
}

/* Another transaction holds the host: this thread takes the transaction
 * mutex (its name is part of the protocol) until the event is set. */
static DWORD WINAPI HoldTransaction(void *release) {
    HANDLE mutex = CreateMutexA(NULL, FALSE, "{72EDE029-D31C-403e-9707-8E2B69352E6D}");
    WaitForSingleObject(mutex, WAIT_MS);
    WaitForSingleObject((HANDLE)release, WAIT_MS);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}

static void CheckFaults(void) {
    SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, 400);
    SetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT, 300);

    Send("reply attribute 9 silent");
    DWORD begin = GetTickCount();
    Check(GetLumeralAttribute(9) == -1 && GetLumeralLastError() == LMR_ERR_NO_REPLY,
          "a silent host: -1 with LMR_ERR_NO_REPLY");
    Check(GetTickCount() - begin < 3000, "after the reply time-out, not the default one");
    Next(LMR_REPORT_COMMAND, "the host received the exchange");

    Send("reply attribute 10 hold=1500");
    Check(GetLumeralAttribute(10) == -1 && GetLumeralLastError() == LMR_ERR_BLOCK_BUSY,
          "a host that keeps the block: -1 with LMR_ERR_BLOCK_BUSY");
    Next(LMR_REPORT_COMMAND, "the host received the exchange");
    Sleep(1500);
    Send("reset");

    HANDLE release = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE holder = CreateThread(NULL, 0, HoldTransaction, release, 0, NULL);
    Sleep(200);
    Check(GetLumeralStatus(2, 0) == -1 && GetLumeralLastError() == LMR_ERR_BUSY,
          "another transaction holds the host: the exchange fails with LMR_ERR_BUSY");
    Check(LumeralSimpleSpeechW(L"Never placed", 0, 0, 0) == 0 && GetLumeralLastError() == LMR_ERR_BUSY,
          "and so does speech");
    SetEvent(release);
    WaitForSingleObject(holder, WAIT_MS);
    CloseHandle(holder);
    CloseHandle(release);
    NoneCame(LMR_REPORT_SPEECH, "the host received no speech meanwhile");
    Check(GetLumeralStatus(2, 0) == 0, "once it is free, the exchange works again");

    SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, 3500);
    SetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT, 2500);
}

/* The entry point itself: there is no C runtime to call main. */
void __cdecl HostTestsEntry(void) {
    g_Host = LmrTestHostCreate();
    if (!g_Host) exit(1);
    LmrTestHostAddScriptLine(g_Host, "reading 65 Ay");
    /* lmrhost.exe is found beside the loaded LMRManip.dll. */
    int started = LmrTestHostStart(g_Host, 60000) == LMR_TH_OK;
    CheckHost(started, "the ARM64 host starts");
    if (started) {
        CheckPresence();
        CheckSpeech();
        CheckSyncSpeech();
        CheckStopAndSpeaking();
        CheckLetters();
        CheckReadings();
        CheckExchanges();
        CheckShortcutKeys();
        CheckFaults();
        CheckHost(LmrTestHostStop(g_Host, WAIT_MS) == LMR_TH_OK, "the host stops cleanly");
    }
    LmrTestHostClose(g_Host);
    Finish();
}
