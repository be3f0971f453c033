// What the library does with shared-memory sections, seen through its own
// imports: opens of the KeyTableBlock, the handles it keeps or closes, and
// the views it maps and unmaps.
#ifndef LMRTEST_SECTION_WATCH_H
#define LMRTEST_SECTION_WATCH_H

#include <windows.h>

#include "support/ImportHook.h"

struct SectionCalls {
    int keyTableOpens = 0;    // attempts, successful or not
    int keyTableHandles = 0;  // handles those opens returned
    int keyTableCloses = 0;   // of those handles
    int keyTableViews = 0;    // views mapped from those handles
    int viewsLeftMapped = 0;  // any view mapped and not yet unmapped
    int strayUnmaps = 0;      // unmaps of addresses that were not mapped
};

// One at a time; remove it (end its scope) before the library is unloaded.
class SectionWatch {
public:
    // Every open of the KeyTableBlock is held for `openDelayMs` first, so
    // that threads calling together are all inside the open at once.
    explicit SectionWatch(HMODULE library, DWORD openDelayMs = 0);
    ~SectionWatch();
    SectionCalls calls() const;

private:
    ImportHook open_, map_, unmap_, close_;
};

#endif
