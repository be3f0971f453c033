// A growable array over the process heap, for the plain records of the
// stand-in host and the client:
// the items are moved with memcpy and never constructed or destroyed, so
// only trivially copyable types may be listed. One zeroed item always
// follows the last, so a List<char> is a C string and a List<wchar_t> a
// wide one. A zero-initialised List is empty; Release gives its memory back.
#ifndef LMRMANIP_LIST_H
#define LMRMANIP_LIST_H

#include <stddef.h>

// Makes room for `more` items after the `count` in use, plus the zeroed
// one; false when memory is short (the items stay as they were).
bool GrowItems(void **items, size_t *room, size_t count, size_t more, size_t itemSize);
void ReleaseItems(void *items);

template <typename T>
struct List {
    static_assert(__is_trivially_copyable(T), "a List moves its items as bytes");
    T *items;
    size_t count;
    size_t room;

    T &operator[](size_t at) { return items[at]; }
    const T &operator[](size_t at) const { return items[at]; }
    T *begin() { return items; }
    T *end() { return items + count; }
    const T *begin() const { return items; }
    const T *end() const { return items + count; }
};

// Appends `n` items; false, appending nothing, when memory is short.
template <typename T>
bool Append(List<T> &list, const T *items, size_t n) {
    if (!GrowItems((void **)&list.items, &list.room, list.count, n, sizeof(T))) return false;
    for (size_t i = 0; i < n; ++i) list.items[list.count + i] = items[i];
    list.count += n;
    list.items[list.count] = T();
    return true;
}

template <typename T>
bool Append(List<T> &list, const T &item) {
    return Append(list, &item, 1);
}

// Drops the items from `at` on.
template <typename T>
void Truncate(List<T> &list, size_t at) {
    if (at >= list.count) return;
    list.count = at;
    list.items[at] = T();
}

// Removes `n` items from `at` on (all there are, when fewer).
template <typename T>
void RemoveAt(List<T> &list, size_t at, size_t n = 1) {
    if (at >= list.count) return;
    if (n > list.count - at) n = list.count - at;
    for (size_t i = at; i + n < list.count; ++i) list.items[i] = list.items[i + n];
    Truncate(list, list.count - n);
}

template <typename T>
void Release(List<T> &list) {
    ReleaseItems(list.items);
    list = List<T>();
}

#endif
