/* The speech test of file_saved.exe: runs it against the stand-in host and
 * checks that it said "File saved" once it had saved the file. Exits 0 and
 * prints PASS, or exits 1 and prints FAIL with the reason.
 *
 *     file_saved_speech_test.exe [APP]   (default: file_saved.exe beside this program)
 *
 * lmrhost.exe is looked for beside this program, then in the absolute
 * folders named on PATH (never in the current directory). */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "LMRTestHost.h"

static int Fail(const char *what, const char *why) {
    printf("FAIL: %s: %s\n", what, why);
    return 1;
}

/* The folder of this program, with its trailing backslash. */
static void ProgramFolder(char *folder, DWORD room) {
    DWORD n = GetModuleFileNameA(NULL, folder, room);
    while (n > 0 && folder[n - 1] != '\\' && folder[n - 1] != '/') --n;
    folder[n] = '\0';
}

/* Runs `"APP" FILE` to its end (at most 30 s); its exit code, or -1. */
static int RunApp(const char *app, const char *file) {
    char command[2 * MAX_PATH + 8];
    snprintf(command, sizeof command, "\"%s\" \"%s\"", app, file);
    STARTUPINFOA startup;
    PROCESS_INFORMATION info;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) return -1;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
    else TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return (int)code;
}

static int CheckApp(LmrTestHost *host, const char *app, const char *file) {
    DeleteFileA(file);
    unsigned int from = LmrTestHostReportCount(host);
    int code = RunApp(app, file);
    if (code != 0) return Fail("the application", code == -1 ? "did not run or did not end" : "did not exit 0");
    const LmrReport *said = NULL;
    if (LmrTestHostWaitForSpeech(host, "File saved", from, 5000, &said) != LMR_TH_OK)
        return Fail("it did not say \"File saved\"", LmrTestHostMessage(host));
    if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) return Fail("it said so", "but saved no file");
    printf("PASS: the application said \"%s\"\n", said->text);
    return 0;
}

int main(int argc, char **argv) {
    char app[MAX_PATH + 16], file[MAX_PATH + 16];
    ProgramFolder(app, MAX_PATH);
    strcpy(file, app);
    strcat(file, "saved-by-test.txt");
    if (argc > 1) snprintf(app, sizeof app, "%s", argv[1]);
    else strcat(app, "file_saved.exe");

    LmrTestHost *host = LmrTestHostCreate();
    if (!host) return Fail("the test host", "out of memory");
    int failed;
    if (LmrTestHostStart(host, 30000) != LMR_TH_OK) failed = Fail("the test host", LmrTestHostMessage(host));
    else failed = CheckApp(host, app, file);
    if (!failed && LmrTestHostStop(host, 5000) != LMR_TH_OK) failed = Fail("the test host", LmrTestHostMessage(host));
    LmrTestHostClose(host);
    return failed;
}
