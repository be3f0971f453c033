/* Finding lmrhost.exe and starting it with its standard handles as pipes. */
#include "TestHostInternal.h"

#include <wchar.h>

static const wchar_t HostFileName[] = L"lmrhost.exe";

wchar_t *WideFromUtf8(const char *text) {
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    if (units <= 0) return NULL;
    wchar_t *wide = (wchar_t *)HeapAlloc(GetProcessHeap(), 0, (size_t)units * sizeof(wchar_t));
    if (wide) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units);
    return wide;
}

static int FileExists(const wchar_t *path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* lmrhost.exe in the folder of `module`'s file (null: this program). */
static int BesideModule(HMODULE module, wchar_t *path, size_t room) {
    DWORD n = GetModuleFileNameW(module, path, (DWORD)room);
    if (n == 0 || n >= room) return 0;
    wchar_t *slash = wcsrchr(path, L'\\');
    if (!slash) slash = wcsrchr(path, L'/');
    size_t folder = slash ? (size_t)(slash - path + 1) : 0;
    if (folder + wcslen(HostFileName) >= room) return 0;
    wcscpy(path + folder, HostFileName);
    return FileExists(path);
}

int FindHostProgram(const char *given, wchar_t *path, size_t room, char *message, size_t messageRoom) {
    if (given) {
        wchar_t *wide = WideFromUtf8(given);
        int found = wide && wcslen(wide) < room && FileExists(wide);
        if (found) wcscpy(path, wide);
        HeapFree(GetProcessHeap(), 0, wide);
        if (!found) FormatText(message, messageRoom, "no host program at '%s'", given);
        return found;
    }
    HMODULE library = GetModuleHandleW(L"LMRManip.dll");
    if (BesideModule(NULL, path, room) || (library && BesideModule(library, path, room))) return 1;
    DWORD n = SearchPathW(NULL, HostFileName, NULL, (DWORD)room, path, NULL);
    if (n > 0 && n < room) return 1;
    FormatText(message, messageRoom,
             "lmrhost.exe was not found beside this program, beside a loaded LMRManip.dll or on PATH "
             "(give its path with LmrTestHostSetHostPath)");
    return 0;
}

/* Appends `word` quoted the way CommandLineToArgvW reads it back: a run of
 * backslashes is doubled where a quote follows it, and a quote escaped. */
static void AppendQuoted(wchar_t *out, size_t *at, const wchar_t *word) {
    out[(*at)++] = L'"';
    for (const wchar_t *p = word;; ++p) {
        size_t backslashes = 0;
        while (*p == L'\\') {
            ++backslashes;
            ++p;
        }
        if (*p == L'\0' || *p == L'"') backslashes *= 2;
        while (backslashes--) out[(*at)++] = L'\\';
        if (*p == L'\0') break;
        if (*p == L'"') out[(*at)++] = L'\\';
        out[(*at)++] = *p;
    }
    out[(*at)++] = L'"';
}

static void AppendPlain(wchar_t *out, size_t *at, const wchar_t *text) {
    while (*text) out[(*at)++] = *text++;
}

/* "PATH" --json -e "LINE"...; null when memory is short. Each character
 * may need two in the worst case, plus quotes. */
static wchar_t *HostCommandLine(const wchar_t *path, char *const *lines, unsigned int lineCount) {
    size_t room = 2 * wcslen(path) + 16;
    for (unsigned int i = 0; i < lineCount; ++i) room += 2 * strlen(lines[i]) + 8;
    wchar_t *command = (wchar_t *)HeapAlloc(GetProcessHeap(), 0, room * sizeof(wchar_t));
    if (!command) return NULL;
    size_t at = 0;
    AppendQuoted(command, &at, path);
    AppendPlain(command, &at, L" --json");
    for (unsigned int i = 0; i < lineCount; ++i) {
        wchar_t *line = WideFromUtf8(lines[i]);
        if (!line) {
            HeapFree(GetProcessHeap(), 0, command);
            return NULL;
        }
        AppendPlain(command, &at, L" -e ");
        AppendQuoted(command, &at, line);
        HeapFree(GetProcessHeap(), 0, line);
    }
    command[at] = L'\0';
    return command;
}

/* A pipe whose `ours` end this process keeps (not inherited) and whose
 * other end the child inherits. */
static int MakePipe(HANDLE *ours, HANDLE *theirs, int childReads, DWORD room) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE read, write;
    if (!CreatePipe(&read, &write, &inherit, room)) return 0;
    *ours = childReads ? write : read;
    *theirs = childReads ? read : write;
    SetHandleInformation(*ours, HANDLE_FLAG_INHERIT, 0);
    return 1;
}

void CloseHostChild(HostChild *child) {
    HANDLE *handles[] = {&child->process, &child->stdinWrite, &child->stdoutRead, &child->stderrRead};
    for (size_t i = 0; i < sizeof handles / sizeof *handles; ++i) {
        if (*handles[i]) CloseHandle(*handles[i]);
        *handles[i] = NULL;
    }
}

int LaunchHost(const wchar_t *path, char *const *lines, unsigned int lineCount, unsigned int inputRoom,
               HostChild *child, char *message, size_t messageRoom) {
    HANDLE theirs[3] = {NULL, NULL, NULL};
    int piped = MakePipe(&child->stdinWrite, &theirs[0], 1, inputRoom) &&
                MakePipe(&child->stdoutRead, &theirs[1], 0, 0) && MakePipe(&child->stderrRead, &theirs[2], 0, 0);
    wchar_t *command = piped ? HostCommandLine(path, lines, lineCount) : NULL;
    PROCESS_INFORMATION info = {0};
    BOOL started = FALSE;
    DWORD error = GetLastError();
    if (command) {
        STARTUPINFOW startup = {0};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = theirs[0];
        startup.hStdOutput = theirs[1];
        startup.hStdError = theirs[2];
        started = CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info);
        error = GetLastError();
        HeapFree(GetProcessHeap(), 0, command);
    }
    for (int i = 0; i < 3; ++i)
        if (theirs[i]) CloseHandle(theirs[i]);
    if (!started) {
        CloseHostChild(child);
        FormatText(message, messageRoom, "cannot start the host (error %lu)", (unsigned long)error);
        return 0;
    }
    CloseHandle(info.hThread);
    child->process = info.hProcess;
    return 1;
}
