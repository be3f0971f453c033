// GetLumeralShortcutKey: which keys the host assigns to one of its commands,
// read from the KeyTableBlock through a view mapped for the one call.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"
#include "keys/KeyTableSearch.h"

using namespace keys;

namespace {

// Opened on first use and kept until unload. Threads making their first
// call together may each open it; only the first handle stored is kept and
// the others are closed again.
HANDLE KeyTableSection() {
    HANDLE kept = g_Context.KeyTableMapping;
    if (kept) return kept;
    HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, channel::KeyTableBlockName);
    if (!opened) return nullptr;
    kept = (HANDLE)InterlockedCompareExchangePointer((PVOID volatile *)&g_Context.KeyTableMapping, opened,
                                                     nullptr);
    if (!kept) return opened;
    CloseHandle(opened);
    return kept;
}

// The section's size is not known to the reader; what the system mapped
// (whole pages) bounds every read instead.
SIZE_T MappedSize(const void *view) {
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(view, &region, sizeof region)) return 0;
    return region.RegionSize;
}

int LookUpInKeyTable(UINT command, ShortcutMatch matches[]) {
    HANDLE section = KeyTableSection();
    if (!section) return 0;
    const uint8_t *view = (const uint8_t *)MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0);
    if (!view) return 0;
    int count = FindShortcutMatches(view, MappedSize(view), command, matches);
    UnmapViewOfFile(view);
    return count;
}

void StoreOutput(unsigned short *cell, unsigned short value) {
    if (cell) *cell = value;
}

}  // namespace

extern "C" int WINAPI GetLumeralShortcutKey(unsigned int command, unsigned short *modifier,
                                            unsigned short *key, int index) {
    StoreOutput(modifier, 0);
    StoreOutput(key, 0);
    ShortcutMatch matches[MaxShortcutMatches];
    int count = EnsureHost() ? LookUpInKeyTable(command, matches) : 0;
    if (index >= 0 && index < count) {
        StoreOutput(modifier, matches[index].ModifierCode);
        StoreOutput(key, (unsigned short)matches[index].KeyCode);
    }
    return count;
}
