#include "reliability/ImportFaults.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "shared/ChannelFormat.h"

namespace {

enum Id {
    kCreateMutexA, kCreateEventA, kCreateFileMappingA, kOpenFileMappingA, kMapViewOfFile,
    kWaitForSingleObject, kHeapAlloc, kMultiByteToWideChar, kWideCharToMultiByte, kCreateThread,
    kGetModuleHandleExA, kVirtualQuery, kGetCPInfo, kGetVersionExA, kGetLocaleInfoA, kPostMessageA,
    kSendNotifyMessageA, kSendMessageTimeoutA, kRegisterWindowMessageA, kIsWindow, kRegOpenKeyExA,
    kRegQueryValueExA, kCloseHandle, kRegCloseKey, kUnmapViewOfFile, kHeapFree, kFreeLibrary, kFreeLibraryAndExitThread,
    IdCount
};

struct State {
    std::mutex lock;
    int calls[IdCount] = {};
    int failId = -1, failNth = 0;
    bool injected = false;
    std::set<HANDLE> handles;
    HANDLE keyTable = nullptr;
    std::set<const void *> views, heapBlocks;
    int moduleReferences = 0, strayCloses = 0, notifierExits = 0;
};

State g_State;
void *g_Original[IdCount];

template <typename F>
F Original(Id id) {
    return (F)g_Original[id];
}

// Counts the call; true when this is the call that must fail.
bool Enter(Id id) {
    DWORD error = GetLastError();
    std::lock_guard<std::mutex> guard(g_State.lock);
    bool fail = ++g_State.calls[id] == g_State.failNth && id == g_State.failId;
    if (fail) g_State.injected = true;
    SetLastError(error);
    return fail;
}

template <typename T>
T Fail(T value, DWORD error) {
    SetLastError(error);
    return value;
}

// Runs `update` on the state under its lock, keeping the caller's LastError.
template <typename F>
void Record(F update) {
    DWORD error = GetLastError();
    {
        std::lock_guard<std::mutex> guard(g_State.lock);
        update(g_State);
    }
    SetLastError(error);
}

HANDLE Opened(HANDLE handle, bool keyTable = false) {
    if (handle) Record([&](State &s) {
        s.handles.insert(handle);
        if (keyTable) s.keyTable = handle;
    });
    return handle;
}

HANDLE WINAPI HookCreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL owned, LPCSTR name) {
    if (Enter(kCreateMutexA)) return Fail<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return Opened(Original<decltype(&CreateMutexA)>(kCreateMutexA)(sa, owned, name));
}

HANDLE WINAPI HookCreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCSTR name) {
    if (Enter(kCreateEventA)) return Fail<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return Opened(Original<decltype(&CreateEventA)>(kCreateEventA)(sa, manual, initial, name));
}

HANDLE WINAPI HookCreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES sa, DWORD protect, DWORD high, DWORD low,
                                     LPCSTR name) {
    if (Enter(kCreateFileMappingA)) return Fail<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return Opened(Original<decltype(&CreateFileMappingA)>(kCreateFileMappingA)(file, sa, protect, high, low, name));
}

HANDLE WINAPI HookOpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name) {
    if (Enter(kOpenFileMappingA)) return Fail<HANDLE>(nullptr, ERROR_FILE_NOT_FOUND);
    bool keyTable = name && std::strcmp(name, channel::KeyTableBlockName) == 0;
    return Opened(Original<decltype(&OpenFileMappingA)>(kOpenFileMappingA)(access, inherit, name), keyTable);
}

LPVOID WINAPI HookMapViewOfFile(HANDLE section, DWORD access, DWORD high, DWORD low, SIZE_T bytes) {
    if (Enter(kMapViewOfFile)) return Fail<LPVOID>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    void *view = Original<decltype(&MapViewOfFile)>(kMapViewOfFile)(section, access, high, low, bytes);
    if (view) Record([&](State &s) { s.views.insert(view); });
    return view;
}

DWORD WINAPI HookWaitForSingleObject(HANDLE object, DWORD timeout) {
    if (Enter(kWaitForSingleObject)) return Fail<DWORD>(WAIT_FAILED, ERROR_INVALID_HANDLE);
    return Original<decltype(&WaitForSingleObject)>(kWaitForSingleObject)(object, timeout);
}

LPVOID WINAPI HookHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (Enter(kHeapAlloc)) return nullptr;
    void *block = Original<decltype(&HeapAlloc)>(kHeapAlloc)(heap, flags, bytes);
    if (block) Record([&](State &s) { s.heapBlocks.insert(block); });
    return block;
}

int WINAPI HookMultiByteToWideChar(UINT cp, DWORD flags, LPCCH in, int inLength, LPWSTR out, int outLength) {
    if (Enter(kMultiByteToWideChar)) return Fail(0, ERROR_INSUFFICIENT_BUFFER);
    return Original<decltype(&MultiByteToWideChar)>(kMultiByteToWideChar)(cp, flags, in, inLength, out, outLength);
}

int WINAPI HookWideCharToMultiByte(UINT cp, DWORD flags, LPCWCH in, int inLength, LPSTR out, int outLength,
                                   LPCCH fallback, LPBOOL used) {
    if (Enter(kWideCharToMultiByte)) return Fail(0, ERROR_INSUFFICIENT_BUFFER);
    return Original<decltype(&WideCharToMultiByte)>(kWideCharToMultiByte)(cp, flags, in, inLength, out, outLength,
                                                                         fallback, used);
}

HANDLE WINAPI HookCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack, LPTHREAD_START_ROUTINE start, LPVOID arg,
                               DWORD flags, LPDWORD id) {
    if (Enter(kCreateThread)) return Fail<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return Opened(Original<decltype(&CreateThread)>(kCreateThread)(sa, stack, start, arg, flags, id));
}

BOOL WINAPI HookGetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE *module) {
    if (Enter(kGetModuleHandleExA)) return Fail(FALSE, ERROR_MOD_NOT_FOUND);
    BOOL ok = Original<decltype(&GetModuleHandleExA)>(kGetModuleHandleExA)(flags, name, module);
    if (ok && !(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))
        Record([](State &s) { ++s.moduleReferences; });
    return ok;
}

SIZE_T WINAPI HookVirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T bytes) {
    if (Enter(kVirtualQuery)) return Fail<SIZE_T>(0, ERROR_INVALID_PARAMETER);
    return Original<decltype(&VirtualQuery)>(kVirtualQuery)(address, info, bytes);
}

BOOL WINAPI HookGetCPInfo(UINT cp, LPCPINFO info) {
    if (Enter(kGetCPInfo)) return Fail(FALSE, ERROR_INVALID_PARAMETER);
    return Original<decltype(&GetCPInfo)>(kGetCPInfo)(cp, info);
}

BOOL WINAPI HookGetVersionExA(LPOSVERSIONINFOA info) {
    if (Enter(kGetVersionExA)) return Fail(FALSE, ERROR_INSUFFICIENT_BUFFER);
    return Original<decltype(&GetVersionExA)>(kGetVersionExA)(info);
}

int WINAPI HookGetLocaleInfoA(LCID locale, LCTYPE type, LPSTR out, int length) {
    if (Enter(kGetLocaleInfoA)) return Fail(0, ERROR_INVALID_PARAMETER);
    return Original<decltype(&GetLocaleInfoA)>(kGetLocaleInfoA)(locale, type, out, length);
}

BOOL WINAPI HookPostMessageA(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (Enter(kPostMessageA)) return Fail(FALSE, ERROR_NOT_ENOUGH_QUOTA);
    return Original<decltype(&PostMessageA)>(kPostMessageA)(window, message, w, l);
}

BOOL WINAPI HookSendNotifyMessageA(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (Enter(kSendNotifyMessageA)) return Fail(FALSE, ERROR_NOT_ENOUGH_QUOTA);
    return Original<decltype(&SendNotifyMessageA)>(kSendNotifyMessageA)(window, message, w, l);
}

LRESULT WINAPI HookSendMessageTimeoutA(HWND window, UINT message, WPARAM w, LPARAM l, UINT flags, UINT timeout,
                                       PDWORD_PTR result) {
    if (Enter(kSendMessageTimeoutA)) return Fail<LRESULT>(0, ERROR_TIMEOUT);
    return Original<decltype(&SendMessageTimeoutA)>(kSendMessageTimeoutA)(window, message, w, l, flags, timeout,
                                                                         result);
}

UINT WINAPI HookRegisterWindowMessageA(LPCSTR name) {
    if (Enter(kRegisterWindowMessageA)) return Fail<UINT>(0, ERROR_NOT_ENOUGH_MEMORY);
    return Original<decltype(&RegisterWindowMessageA)>(kRegisterWindowMessageA)(name);
}

// Not an error report but the one way the DLL learns a window is gone.
BOOL WINAPI HookIsWindow(HWND window) {
    if (Enter(kIsWindow)) return FALSE;
    return Original<decltype(&IsWindow)>(kIsWindow)(window);
}

LSTATUS WINAPI HookRegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result) {
    if (Enter(kRegOpenKeyExA)) return ERROR_ACCESS_DENIED;
    LSTATUS status = Original<decltype(&RegOpenKeyExA)>(kRegOpenKeyExA)(key, subkey, options, access, result);
    if (status == ERROR_SUCCESS) Opened((HANDLE)*result);
    return status;
}

LSTATUS WINAPI HookRegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD size) {
    if (Enter(kRegQueryValueExA)) return ERROR_ACCESS_DENIED;
    return Original<decltype(&RegQueryValueExA)>(kRegQueryValueExA)(key, name, reserved, type, data, size);
}

BOOL WINAPI HookCloseHandle(HANDLE handle) {
    Enter(kCloseHandle);
    Record([&](State &s) {
        if (!s.handles.erase(handle)) ++s.strayCloses;
        if (handle == s.keyTable) s.keyTable = nullptr;
    });
    return Original<decltype(&CloseHandle)>(kCloseHandle)(handle);
}

LSTATUS WINAPI HookRegCloseKey(HKEY key) {
    Enter(kRegCloseKey);
    Record([&](State &s) {
        if (!s.handles.erase((HANDLE)key)) ++s.strayCloses;
    });
    return Original<decltype(&RegCloseKey)>(kRegCloseKey)(key);
}

BOOL WINAPI HookUnmapViewOfFile(LPCVOID view) {
    Enter(kUnmapViewOfFile);
    Record([&](State &s) { s.views.erase(view); });
    return Original<decltype(&UnmapViewOfFile)>(kUnmapViewOfFile)(view);
}

BOOL WINAPI HookHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
    Enter(kHeapFree);
    Record([&](State &s) { s.heapBlocks.erase(block); });
    return Original<decltype(&HeapFree)>(kHeapFree)(heap, flags, block);
}

BOOL WINAPI HookFreeLibrary(HMODULE module) {
    Enter(kFreeLibrary);
    Record([](State &s) { --s.moduleReferences; });
    return Original<decltype(&FreeLibrary)>(kFreeLibrary)(module);
}

void WINAPI HookFreeLibraryAndExitThread(HMODULE module, DWORD code) {
    Enter(kFreeLibraryAndExitThread);
    Record([](State &s) {
        --s.moduleReferences;
        ++s.notifierExits;
    });
    Original<decltype(&FreeLibraryAndExitThread)>(kFreeLibraryAndExitThread)(module, code);
}

#define K32 "KERNEL32.dll"
#define U32 "USER32.dll"
#define A32 "ADVAPI32.dll"
#define FAILABLE(dll, f) {dll, #f, Failable, (void *)&Hook##f}
#define COUNTED(dll, f) {dll, #f, Counted, (void *)&Hook##f}
#define HARMLESS(dll, f) {dll, #f, Harmless, nullptr}
#define RUNTIME(dll, f) {dll, #f, Runtime, nullptr}

// Listed in the order of Id for the hooked ones, then the harmless ones:
// releases and event signals whose failure leaves the DLL nothing to do,
// plain queries that cannot fail, and the C runtime's start-up imports.
// The 32-bit runtime registers its unwind frames at start-up and looks up
// the unwinder's DLL for it; the 64-bit one unwinds from the image's own
// tables and imports none of that.
const std::vector<ImportEntry> Table = {
    FAILABLE(K32, CreateMutexA), FAILABLE(K32, CreateEventA), FAILABLE(K32, CreateFileMappingA),
    FAILABLE(K32, OpenFileMappingA), FAILABLE(K32, MapViewOfFile), FAILABLE(K32, WaitForSingleObject),
    FAILABLE(K32, HeapAlloc), FAILABLE(K32, MultiByteToWideChar), FAILABLE(K32, WideCharToMultiByte),
    FAILABLE(K32, CreateThread), FAILABLE(K32, GetModuleHandleExA), FAILABLE(K32, VirtualQuery),
    FAILABLE(K32, GetCPInfo), FAILABLE(K32, GetVersionExA), FAILABLE(K32, GetLocaleInfoA),
    FAILABLE(U32, PostMessageA), FAILABLE(U32, SendNotifyMessageA), FAILABLE(U32, SendMessageTimeoutA),
    FAILABLE(U32, RegisterWindowMessageA), FAILABLE(U32, IsWindow), FAILABLE(A32, RegOpenKeyExA),
    FAILABLE(A32, RegQueryValueExA), COUNTED(K32, CloseHandle), COUNTED(A32, RegCloseKey),
    COUNTED(K32, UnmapViewOfFile),
    COUNTED(K32, HeapFree), COUNTED(K32, FreeLibrary), COUNTED(K32, FreeLibraryAndExitThread),
    HARMLESS(K32, ReleaseMutex), HARMLESS(K32, SetEvent), HARMLESS(K32, ResetEvent), HARMLESS(K32, Sleep),
    HARMLESS(K32, GetTickCount), HARMLESS(K32, GetLastError), HARMLESS(K32, GetProcessHeap),
    HARMLESS(K32, GetACP), HARMLESS(K32, GetThreadLocale), HARMLESS(K32, lstrcatA), HARMLESS(K32, lstrcpyA),
    HARMLESS(K32, lstrlenA), HARMLESS(K32, lstrlenW),
    RUNTIME(K32, DeleteCriticalSection), RUNTIME(K32, EnterCriticalSection),
    RUNTIME(K32, InitializeCriticalSection), RUNTIME(K32, LeaveCriticalSection),
    RUNTIME(K32, TlsGetValue), RUNTIME(K32, VirtualProtect),
#ifndef _WIN64
    RUNTIME(K32, GetModuleHandleA), RUNTIME(K32, GetProcAddress), RUNTIME(K32, LoadLibraryA),
#endif
};

}  // namespace

const std::vector<ImportEntry> &ImportTable() { return Table; }

const ImportEntry *Classify(const std::string &dll, const std::string &function) {
    // The C runtime's imports serve its own start-up and exit.
    static const ImportEntry CRuntime = {"msvcrt.dll", "*", Runtime, nullptr};
    if (lstrcmpiA(dll.c_str(), "msvcrt.dll") == 0) return &CRuntime;
    for (const ImportEntry &e : Table)
        if (lstrcmpiA(e.dll, dll.c_str()) == 0 && function == e.function) return &e;
    return nullptr;
}

std::vector<std::string> ModuleImports(HMODULE module) {
    std::vector<std::string> imports;
    BYTE *base = (BYTE *)module;
    IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR *d = (IMAGE_IMPORT_DESCRIPTOR *)(base + directory.VirtualAddress);
         directory.VirtualAddress && d->Name; ++d) {
        for (IMAGE_THUNK_DATA *t = (IMAGE_THUNK_DATA *)(base + d->OriginalFirstThunk); t->u1.AddressOfData; ++t) {
            std::string name = IMAGE_SNAP_BY_ORDINAL(t->u1.Ordinal)
                                   ? "#" + std::to_string(IMAGE_ORDINAL(t->u1.Ordinal))
                                   : (const char *)((IMAGE_IMPORT_BY_NAME *)(base + t->u1.AddressOfData))->Name;
            imports.push_back(std::string((const char *)(base + d->Name)) + "!" + name);
        }
    }
    return imports;
}

void ResetFaultCounts() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    std::fill(std::begin(g_State.calls), std::end(g_State.calls), 0);
    g_State.failId = -1;
    g_State.failNth = 0;
    g_State.injected = false;
    g_State.handles.clear();
    g_State.keyTable = nullptr;
    g_State.views.clear();
    g_State.heapBlocks.clear();
    g_State.moduleReferences = g_State.strayCloses = g_State.notifierExits = 0;
}

static int IdOf(const char *function) {
    for (int i = 0; i < IdCount; ++i)
        if (std::strcmp(Table[i].function, function) == 0) return i;
    return -1;
}

void FailCall(const char *function, int nth) {
    std::lock_guard<std::mutex> guard(g_State.lock);
    g_State.failId = nth ? IdOf(function) : -1;
    g_State.failNth = nth;
}

int CallsOf(const char *function) {
    std::lock_guard<std::mutex> guard(g_State.lock);
    int id = IdOf(function);
    return id < 0 ? 0 : g_State.calls[id];
}

bool FailureInjected() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    return g_State.injected;
}

Holdings CurrentHoldings() {
    std::lock_guard<std::mutex> guard(g_State.lock);
    Holdings h;
    h.handles.assign(g_State.handles.begin(), g_State.handles.end());
    h.views = (int)g_State.views.size();
    h.heapBlocks = (int)g_State.heapBlocks.size();
    h.moduleReferences = g_State.moduleReferences;
    h.strayCloses = g_State.strayCloses;
    h.keyTableKept = h.handles.size() == 1 && h.handles[0] == g_State.keyTable;
    h.notifierExits = g_State.notifierExits;
    return h;
}

ImportFaults::ImportFaults(HMODULE module) {
    for (int i = 0; i < IdCount; ++i) {
        const ImportEntry &e = Table[i];
        hooks_.emplace_back(new ImportHook(module, e.dll, e.function, e.wrapper));
        g_Original[i] = hooks_.back()->original<void *>();
    }
}

namespace {

DWORD *ExportCell(HMODULE module, const char *function) {
    BYTE *base = (BYTE *)module;
    IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!directory.VirtualAddress) return nullptr;
    IMAGE_EXPORT_DIRECTORY *exports = (IMAGE_EXPORT_DIRECTORY *)(base + directory.VirtualAddress);
    DWORD *names = (DWORD *)(base + exports->AddressOfNames);
    WORD *ordinals = (WORD *)(base + exports->AddressOfNameOrdinals);
    DWORD *functions = (DWORD *)(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        if (std::strcmp((const char *)(base + names[i]), function) == 0) return &functions[ordinals[i]];
    return nullptr;
}

void WriteCell(DWORD *cell, DWORD value) {
    DWORD protection;
    VirtualProtect(cell, sizeof *cell, PAGE_READWRITE, &protection);
    *cell = value;
    VirtualProtect(cell, sizeof *cell, protection, &protection);
}

#ifdef _WIN64
// An export's address is a 32-bit offset above its module, which need not
// reach the wrappers in the test program. The cell points at a jump to the
// wrapper instead, placed within reach of the module: jmp [rip+0] and the
// 8-byte target after it.
constexpr DWORD JumpBytes = 16;

struct JumpPage {
    HMODULE module;
    BYTE *next, *end;
};

std::vector<JumpPage> g_JumpPages;

// An executable page of `system.dwPageSize` bytes in a free region within
// 2 GiB above `base`.
BYTE *PageAbove(BYTE *base, const SYSTEM_INFO &system) {
    ULONG_PTR granularity = system.dwAllocationGranularity;
    MEMORY_BASIC_INFORMATION region;
    for (BYTE *at = base; at < base + 0x80000000ull - system.dwPageSize && VirtualQuery(at, &region, sizeof region);
         at = (BYTE *)region.BaseAddress + region.RegionSize) {
        if (region.State != MEM_FREE) continue;
        BYTE *start = (BYTE *)(((ULONG_PTR)region.BaseAddress + granularity - 1) / granularity * granularity);
        if (start + system.dwPageSize > (BYTE *)region.BaseAddress + region.RegionSize) continue;
        void *page = VirtualAlloc(start, system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
        if (page) return (BYTE *)page;
    }
    return nullptr;
}

BYTE *JumpNear(HMODULE module, void *target) {
    auto page = std::find_if(g_JumpPages.begin(), g_JumpPages.end(),
                             [&](const JumpPage &p) { return p.module == module; });
    if (page == g_JumpPages.end()) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        BYTE *start = PageAbove((BYTE *)module, system);
        if (!start) return nullptr;
        g_JumpPages.push_back({module, start, start + system.dwPageSize});
        page = g_JumpPages.end() - 1;
    }
    if (page->next + JumpBytes > page->end) return nullptr;
    BYTE *jump = page->next;
    page->next += JumpBytes;
    const BYTE JmpRipIndirect[] = {0xFF, 0x25, 0, 0, 0, 0};
    std::memcpy(jump, JmpRipIndirect, sizeof JmpRipIndirect);
    std::memcpy(jump + sizeof JmpRipIndirect, &target, sizeof target);
    FlushInstructionCache(GetCurrentProcess(), jump, JumpBytes);
    return jump;
}
#endif

// Where the export of `module` must lead for its calls to reach wrapper `id`;
// null when nothing within reach can be found.
void *ExportTarget(HMODULE module, int id) {
#ifdef _WIN64
    // The library loaded through a redirect keeps these addresses in its
    // import table until it unloads, after the redirect has ended: they
    // last as long as the program, one per wrapper.
    static BYTE *jumps[IdCount];
    if (!jumps[id]) jumps[id] = JumpNear(module, Table[id].wrapper);
    return jumps[id];
#else
    // 32-bit offsets wrap round, so any address is one from the module.
    (void)module;
    return Table[id].wrapper;
#endif
}

}  // namespace

ExportRedirect::ExportRedirect() {
    for (int i = 0; i < IdCount; ++i) {
        const ImportEntry &e = Table[i];
        HMODULE module = LoadLibraryA(e.dll);  // a reference kept for the life of the test
        g_Original[i] = module ? (void *)GetProcAddress(module, e.function) : nullptr;
        DWORD *cell = module ? ExportCell(module, e.function) : nullptr;
        EXPECT_TRUE(cell && g_Original[i]) << e.dll << " does not export " << e.function;
        void *target = cell ? ExportTarget(module, i) : nullptr;
        EXPECT_TRUE(!cell || target) << "no room for a jump to the wrapper of " << e.function << " near " << e.dll;
        if (!target) continue;
        slots_.push_back({cell, *cell});
        WriteCell(cell, (DWORD)((ULONG_PTR)target - (ULONG_PTR)module));
    }
}

ExportRedirect::~ExportRedirect() {
    for (const Slot &slot : slots_) WriteCell(slot.cell, slot.saved);
}
