#include "shared/List.h"

#include <windows.h>

bool GrowItems(void **items, size_t *room, size_t count, size_t more, size_t itemSize) {
    size_t needed = count + more + 1;  // and the zeroed item behind the last
    if (needed < count || needed > (size_t)-1 / itemSize) return false;
    if (needed <= *room) return true;
    size_t grown = *room ? *room : 8;
    while (grown < needed) grown = grown > (size_t)-1 / 2 ? needed : grown * 2;
    if (grown > (size_t)-1 / itemSize) grown = needed;
    HANDLE heap = GetProcessHeap();
    void *moved = *items ? HeapReAlloc(heap, 0, *items, grown * itemSize) : HeapAlloc(heap, 0, grown * itemSize);
    if (!moved) return false;
    *items = moved;
    *room = grown;
    return true;
}

void ReleaseItems(void *items) {
    if (items) HeapFree(GetProcessHeap(), 0, items);
}
