/* Finding lmrhost.exe and starting it with its standard handles as pipes. */
#include "TestHostInternal.h"

#include <string.h>
#include <wchar.h>

static const wchar_t HostFileName[] = L"lmrhost.exe";

wchar_t *WideFromUtf8(const char *text) {
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    if (units <= 0) return NULL;
    wchar_t *wide = (wchar_t *)HeapAlloc(GetProcessHeap(), 0, (size_t)units * sizeof(wchar_t));
    if (wide) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units);
    else SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return wide;
}

static int FileExists(const wchar_t *path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* lmrhost.exe in `folder` (not ended by a slash, `length` characters). */
static int InFolder(const wchar_t *folder, size_t length, wchar_t *path, size_t room) {
    if (length == 0 || length + 1 + wcslen(HostFileName) >= room) return 0;
    memcpy(path, folder, length * sizeof(wchar_t));
    path[length] = L'\\';
    wcscpy(path + length + 1, HostFileName);
    return FileExists(path);
}

/* lmrhost.exe in the folder of `module`'s file (null: this program). */
static int BesideModule(HMODULE module, wchar_t *path, size_t room) {
    DWORD n = GetModuleFileNameW(module, path, (DWORD)room);
    if (n == 0 || n >= room) return 0;
    wchar_t *slash = wcsrchr(path, L'\\');
    if (!slash) slash = wcsrchr(path, L'/');
    return slash && InFolder(path, (size_t)(slash - path), path, room);
}

/* A drive's root ("C:\...") or a share ("\\server\..."): a folder that does
 * not depend on the current directory or drive. */
static int IsAbsolute(const wchar_t *folder, size_t length) {
    if (length < 3) return 0;
    if (folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) return 1;
    return folder[0] == L'\\' && folder[1] == L'\\';
}

/* lmrhost.exe in the first of PATH's absolute folders that has it. A
 * relative entry (".", "tools") would be read against the current
 * directory, which is never searched, so it is skipped. */
static int OnPath(wchar_t *path, size_t room) {
    DWORD size = GetEnvironmentVariableW(L"PATH", NULL, 0);
    wchar_t *list = size ? (wchar_t *)HeapAlloc(GetProcessHeap(), 0, size * sizeof(wchar_t)) : NULL;
    if (!list) return 0;
    int found = 0;
    DWORD n = GetEnvironmentVariableW(L"PATH", list, size);
    for (wchar_t *entry = list; !found && n && n < size && *entry;) {
        wchar_t *end = wcschr(entry, L';');
        size_t length = end ? (size_t)(end - entry) : wcslen(entry);
        const wchar_t *folder = entry;
        if (length >= 2 && folder[0] == L'"' && folder[length - 1] == L'"') {
            ++folder;
            length -= 2;
        }
        int absolute = IsAbsolute(folder, length);
        while (length && (folder[length - 1] == L'\\' || folder[length - 1] == L'/')) --length;
        found = absolute && InFolder(folder, length, path, room);
        if (!end) break;
        entry = end + 1;
    }
    HeapFree(GetProcessHeap(), 0, list);
    return found;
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
    if (BesideModule(NULL, path, room) || (library && BesideModule(library, path, room)) || OnPath(path, room))
        return 1;
    FormatText(message, messageRoom,
               "lmrhost.exe was not found beside this program, beside a loaded LMRManip.dll or in PATH's "
               "absolute folders; the current directory is not searched "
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

/* "PATH" --json -e "LINE"...; null when memory is short (or a line is not
 * UTF-8), with the last error set. Each character may need two in the
 * worst case, plus quotes. */
static wchar_t *HostCommandLine(const wchar_t *path, char *const *lines, unsigned int lineCount) {
    size_t room = 2 * wcslen(path) + 16;
    for (unsigned int i = 0; i < lineCount; ++i) room += 2 * strlen(lines[i]) + 8;
    wchar_t *command = (wchar_t *)HeapAlloc(GetProcessHeap(), 0, room * sizeof(wchar_t));
    if (!command) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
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

/* A pipe of one instance, so that no other process can take its place;
 * ours is overlapped so that a write can always be cancelled, whenever the
 * cancel comes, and the host's is an ordinary read end. */
int MakeInputPipe(HANDLE *ours, HANDLE *theirs, DWORD room) {
    static volatile LONG made;
    char name[96];
    FormatText(name, sizeof name, "\\\\.\\pipe\\LMRTestHost.%lu.%lu", (unsigned long)GetCurrentProcessId(),
               (unsigned long)InterlockedIncrement(&made));
    *ours = CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                             PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, room, 0, 0, NULL);
    if (*ours == INVALID_HANDLE_VALUE) {
        *ours = NULL;
        return 0;
    }
    *theirs = CreateFileA(name, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (*theirs != INVALID_HANDLE_VALUE) return 1;
    *theirs = NULL;
    return 0;
}

/* A pipe from the host: `ours` the read end, `theirs` the write end, neither
 * inheritable. */
static int MakeOutputPipe(HANDLE *ours, HANDLE *theirs) { return CreatePipe(ours, theirs, NULL, 0); }

/* A job that ends the host when its last handle closes: this process's, so
 * the host goes with this process however it ends (crash, termination). */
static HANDLE MakeHostJob(void) {
    HANDLE job = CreateJobObjectW(NULL, NULL);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    memset(&limits, 0, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        job = NULL;
    }
    return job;
}

void CloseHostChild(HostChild *child) {
    HANDLE *handles[] = {&child->job, &child->process, &child->stdinWrite, &child->stdoutRead, &child->stderrRead};
    for (size_t i = 0; i < sizeof handles / sizeof *handles; ++i) {
        if (*handles[i]) CloseHandle(*handles[i]);
        *handles[i] = NULL;
    }
}

/* Creates the host suspended with exactly `handles` (its standard input,
 * output and error) inherited: they are inheritable only for this call and
 * named in the attribute list, so the host gets nothing else this process
 * may hold open for inheritance. */
static BOOL CreateHostProcess(const wchar_t *path, wchar_t *command, HANDLE handles[3], PROCESS_INFORMATION *info) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(NULL, 1, 0, &size);
    LPPROC_THREAD_ATTRIBUTE_LIST list = (LPPROC_THREAD_ATTRIBUTE_LIST)HeapAlloc(GetProcessHeap(), 0, size);
    if (!list) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL started = FALSE;
    if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, 3 * sizeof(HANDLE), NULL,
                                      NULL)) {
            STARTUPINFOEXW startup;
            memset(&startup, 0, sizeof startup);
            startup.StartupInfo.cb = sizeof startup;
            startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
            startup.StartupInfo.hStdInput = handles[0];
            startup.StartupInfo.hStdOutput = handles[1];
            startup.StartupInfo.hStdError = handles[2];
            startup.lpAttributeList = list;
            for (int i = 0; i < 3; ++i) SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
            started = CreateProcessW(path, command, NULL, NULL, TRUE, CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                                     NULL, NULL, &startup.StartupInfo, info);
            DWORD error = GetLastError();
            for (int i = 0; i < 3; ++i) SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, 0);
            SetLastError(error);
        }
        DeleteProcThreadAttributeList(list);
    }
    HeapFree(GetProcessHeap(), 0, list);
    return started;
}

int LaunchHost(const wchar_t *path, char *const *lines, unsigned int lineCount, unsigned int inputRoom,
               HostChild *child, char *message, size_t messageRoom) {
    HANDLE theirs[3] = {NULL, NULL, NULL};
    child->job = MakeHostJob();
    int ready = child->job && MakeInputPipe(&child->stdinWrite, &theirs[0], inputRoom) &&
                MakeOutputPipe(&child->stdoutRead, &theirs[1]) && MakeOutputPipe(&child->stderrRead, &theirs[2]);
    wchar_t *command = ready ? HostCommandLine(path, lines, lineCount) : NULL;
    PROCESS_INFORMATION info = {0};
    const char *failed = "cannot start the host";
    BOOL started = command && CreateHostProcess(path, command, theirs, &info);
    DWORD error = GetLastError();
    HeapFree(GetProcessHeap(), 0, command);
    for (int i = 0; i < 3; ++i)
        if (theirs[i]) CloseHandle(theirs[i]);
    /* Tied to the job before it runs a single instruction. */
    if (started && !AssignProcessToJobObject(child->job, info.hProcess)) {
        error = GetLastError();
        failed = "cannot tie the host to this process with a job object";
        TerminateProcess(info.hProcess, 255);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        started = FALSE;
    }
    if (!started) {
        CloseHostChild(child);
        int shortOfMemory = error == ERROR_NOT_ENOUGH_MEMORY;
        FormatText(message, messageRoom, "%s%s (error %lu)", shortOfMemory ? "out of memory: " : "", failed,
                   (unsigned long)error);
        return shortOfMemory ? LMR_TH_OUT_OF_MEMORY : LMR_TH_CANNOT_START;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    child->process = info.hProcess;
    return LMR_TH_OK;
}
