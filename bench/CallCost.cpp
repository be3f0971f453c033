// The cost of each kind of call, against its floor: the system operations
// the protocol needs for that call, done here directly, without the library.
// It measures and prints; it never fails on a figure.
//   call_cost.exe [ITERATIONS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shared/ChannelFormat.h"
#include "support/HostProcess.h"
#include "support/Library.h"

using namespace channel;

namespace {

struct Kind {
    const char *name;
    std::function<void()> library;
    std::function<void()> floor;
};

// The objects a client uses, opened by name as the library opens them.
struct Channel {
    HANDLE blockMutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, BlockMutexName);
    HANDLE transactionMutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, TransactionMutexName);
    HANDLE requestEvent = OpenEventA(EVENT_ALL_ACCESS, FALSE, RequestEventName);
    HANDLE replyEvent = OpenEventA(EVENT_ALL_ACCESS, FALSE, ReplyEventName);
    HANDLE speechPostedEvent = OpenEventA(EVENT_ALL_ACCESS, FALSE, SpeechPostedEventName);
    HANDLE section = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, RequestBlockName);
    RequestBlockHeader *block = (RequestBlockHeader *)MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, RequestBlockSize);
    HANDLE keyTable = OpenFileMappingA(FILE_MAP_READ, FALSE, KeyTableBlockName);
    HWND window;
    UINT message = RegisterWindowMessageA(HostMessageName);
};

// Command 700 in 12 of the 18 tables (the search still reads all 18), and
// command 18350 in the first assignment list.
const char *const KeyTableScript[] = {
    "keytable version 3", "key 0 65 700", "key 1 66 700", "key 2 67 700", "key 3 68 700",
    "key 4 69 700", "key 5 70 700", "key 6 71 700", "key 7 72 700", "key 8 73 700",
    "key 9 74 700", "key 10 75 700", "key 17 76 700", "assign 1 49 18350 3 88",
};

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return (to.QuadPart - from.QuadPart) * 1e6 / frequency.QuadPart;
}

struct Figures {
    double median, p99;
};

double TimeOne(const std::function<void()> &call) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    call();
    QueryPerformanceCounter(&end);
    return Microseconds(start, end);
}

Figures Summary(std::vector<double> &times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}

// Library and floor calls alternate, so that both meet the same machine and
// the same host (which works through posted requests meanwhile).
void Report(const char *name, int iterations, const std::function<void()> &library,
            const std::function<void()> &floor) {
    std::vector<double> libraryTimes, floorTimes;
    for (int i = 0; i < iterations; ++i) {
        libraryTimes.push_back(TimeOne(library));
        floorTimes.push_back(TimeOne(floor));
    }
    Figures lib = Summary(libraryTimes), base = Summary(floorTimes);
    std::printf("%-40s %8d %9.1fus %9.1fus %9.1fus %9.1fus %7.2f\n", name, iterations, lib.median, lib.p99,
                base.median, base.p99, lib.median / base.median);
    std::fflush(stdout);
}

// The wait for the host's window while the block holds a posted request:
// two messages sent one after the other.
void AwaitPostedFloor(Channel &c) {
    if (c.block->Command != CommandSpeak && c.block->Command != CommandSpeakLetter) return;
    DWORD_PTR ignored;
    if (SendMessageTimeoutA(c.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored))
        SendMessageTimeoutA(c.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored);
}

// The start every notified request shares: the host test, the transaction
// mutex, the wait for a posted request, the block mutex and the tick count
// that becomes its RequestId.
DWORD BeginFloorRequest(Channel &c) {
    IsWindow(c.window);
    WaitForSingleObject(c.transactionMutex, 2500);
    AwaitPostedFloor(c);
    WaitForSingleObject(c.blockMutex, 30);
    return GetTickCount();
}

// The header fields of a speech, letter or reading request.
void PlaceFloorFields(Channel &c, WORD command, DWORD id, DWORD character, WORD status) {
    c.block->Command = command;
    c.block->ResultLength = c.block->AuxWord1 = c.block->AuxWord2 = 0;
    c.block->RequestId = id;
    c.block->Character = character;
    c.block->Flags = command == CommandSpeak ? SpeechFlagSimple : 0;
    c.block->Status = status;
    ResetEvent(c.replyEvent);
}

// The end of a one-way request: the block let go, the host notified.
void PostFloorRequest(Channel &c, UINT code, DWORD id) {
    ReleaseMutex(c.blockMutex);
    SetEvent(c.speechPostedEvent);
    PostMessageA(c.window, c.message, code, (LPARAM)id);
    ReleaseMutex(c.transactionMutex);
}

unsigned char *ClearedDataArea(Channel &c) {
    unsigned char *area = (unsigned char *)c.block + FormattedDataOffset;
    std::memset(area, 0, FormattedDataSize);
    return area;
}

void SpeechFloor(Channel &c, const wchar_t *text, size_t units) {
    ResetEvent(c.speechPostedEvent);
    DWORD id = BeginFloorRequest(c);
    unsigned char *area = ClearedDataArea(c);
    c.block->SpeechParam1 = c.block->SpeechParam2 = c.block->SpeechParam3 = 0;
    PlaceFloorFields(c, CommandSpeak, id, 0, 0);
    std::memcpy(area, text, units * sizeof(wchar_t));
    PostFloorRequest(c, MessageSpeech, id);
}

void LetterFloor(Channel &c) {
    ResetEvent(c.speechPostedEvent);
    DWORD id = BeginFloorRequest(c);
    PlaceFloorFields(c, CommandSpeakLetter, id, 'a', 0);
    PostFloorRequest(c, MessageLetter, id);
}

void ReadingFloor(Channel &c) {
    DWORD id = BeginFloorRequest(c);
    unsigned char *area = ClearedDataArea(c);
    PlaceFloorFields(c, CommandLetterReading, id, 'a', StatusPending);
    ReleaseMutex(c.blockMutex);
    SendNotifyMessageA(c.window, c.message, MessageReading, (LPARAM)id);
    WaitForSingleObject(c.replyEvent, 3500);
    WaitForSingleObject(c.blockMutex, 30);
    wchar_t reading[16];
    std::memcpy(reading, area, sizeof reading);
    ReleaseMutex(c.blockMutex);
    ReleaseMutex(c.transactionMutex);
}

// A lookup maps the whole table for the call, asks its mapped size (every
// read is bounded by it) and unmaps it; the search itself is the library's.
void KeyLookupFloor(Channel &c) {
    IsWindow(c.window);
    const void *view = MapViewOfFile(c.keyTable, FILE_MAP_READ, 0, 0, 0);
    MEMORY_BASIC_INFORMATION region;
    VirtualQuery(view, &region, sizeof region);
    UnmapViewOfFile(view);
}

void CommandFloor(Channel &c) {
    IsWindow(c.window);
    WaitForSingleObject(c.transactionMutex, 2500);
    AwaitPostedFloor(c);
    WaitForSingleObject(c.blockMutex, 2500);
    c.block->Command = CommandGetStatus;
    c.block->Status = StatusPending;
    c.block->Param1 = 0;
    c.block->Param2 = 2;
    std::memset(c.block->CommandRecord, 0, sizeof c.block->CommandRecord);
    ReleaseMutex(c.blockMutex);
    ResetEvent(c.replyEvent);
    SetEvent(c.requestEvent);
    WaitForSingleObject(c.replyEvent, 3500);
    WaitForSingleObject(c.blockMutex, 2500);
    volatile uint32_t word = c.block->CommandRecord[0];
    (void)word;
    ReleaseMutex(c.blockMutex);
    ReleaseMutex(c.transactionMutex);
}

// Loading a DLL that does nothing, and the objects the library creates at
// load and closes at unload.
void AttachDetachFloor() {
    FreeLibrary(LoadLibraryA(BinPath("bench_empty.dll").c_str()));
    RegisterWindowMessageA(HostMessageName);
    HANDLE handles[8];
    handles[0] = CreateMutexA(nullptr, FALSE, BlockMutexName);
    handles[1] = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, RequestBlockSize, RequestBlockName);
    void *view = MapViewOfFile(handles[1], FILE_MAP_ALL_ACCESS, 0, 0, RequestBlockSize);
    handles[2] = CreateMutexA(nullptr, FALSE, TransactionMutexName);
    const char *events[] = {RequestEventName, ReplyEventName, SyncDoneEventName, SpeechPostedEventName,
                            HostReadyEventName};
    for (int i = 0; i < 5; ++i) handles[3 + i] = CreateEventA(nullptr, TRUE, FALSE, events[i]);
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tamsoria\\Lumeral\\LMRManip", 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
    UnmapViewOfFile(view);
    for (HANDLE h : handles) CloseHandle(h);
}

std::vector<Kind> Kinds(Library &lib, Channel &c) {
    static const std::wstring shortText = L"Focus moved to the OK button.";
    static const std::wstring longText = [] {
        std::wstring text;
        while (text.size() < 2000) text += L"word  ";
        return text.substr(0, 2000);
    }();
    return {
        {"IsLumeralAlive", [&] { lib.IsLumeralAlive(); }, [&c] { IsWindow(c.window); }},
        {"LumeralSimpleSpeechW, 29 units", [&] { lib.LumeralSimpleSpeechW(shortText.c_str(), 0, 0, 0); },
         [&c] { SpeechFloor(c, shortText.c_str(), shortText.size()); }},
        {"LumeralSimpleSpeechW, 2000 units, pauses",
         [&] { lib.LumeralSimpleSpeechW(longText.c_str(), 0, SpeechFlagInsertPauses, 0); },
         [&c] { SpeechFloor(c, longText.c_str(), longText.size()); }},
        {"GetLumeralStatus(2) exchange", [&] { lib.GetLumeralStatus(2, 0); }, [&c] { CommandFloor(c); }},
        {"LumeralSpeechUnicodeLetter", [&] { lib.LumeralSpeechUnicodeLetter('a', 0); }, [&c] { LetterFloor(c); }},
        {"GetLumeralUnicodeLetterReading",
         [&] {
             wchar_t reading[16];
             lib.GetLumeralUnicodeLetterReading('a', 0, reading, 16);
         },
         [&c] { ReadingFloor(c); }},
        {"GetLumeralShortcutKey, 18 tables",
         [&] {
             unsigned short modifier, key;
             lib.GetLumeralShortcutKey(700, &modifier, &key, 11);
         },
         [&c] { KeyLookupFloor(c); }},
        {"GetLumeralShortcutKey, list",
         [&] {
             unsigned short modifier, key;
             lib.GetLumeralShortcutKey(18350, &modifier, &key, 0);
         },
         [&c] { KeyLookupFloor(c); }},
    };
}

}  // namespace

int main(int argc, char **argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (iterations < 1) iterations = 1;
    HostProcess host;
    for (const char *line : KeyTableScript) host.Send(line);
    std::printf("%-40s %8s %11s %11s %11s %11s %7s\n", "kind", "calls", "lib median", "lib p99",
                "floor med.", "floor p99", "ratio");
    // Load and unload first, while nothing else holds the DLL.
    Report("LoadLibrary + FreeLibrary", iterations,
           [] { FreeLibrary(LoadLibraryA(BinPath("LMRManip.dll").c_str())); }, AttachDetachFloor);
    Library lib;
    Channel channel;
    channel.window = (HWND)WindowFromWord(host.window());
    if (!channel.block || !lib.IsLumeralAlive()) {
        std::fprintf(stderr, "call_cost: no host to measure against\n");
        return 1;
    }
    for (const Kind &kind : Kinds(lib, channel)) {
        Report(kind.name, iterations, kind.library, kind.floor);
        // Let the host work off the posted requests before the next kind.
        for (const char *event : {"speech", "letter", "reading"})
            for (std::string seen; !(seen = host.Next(event, 200)).empty();) {
            }
    }
    return 0;
}
