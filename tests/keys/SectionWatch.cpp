#include "keys/SectionWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>

#include "shared/ChannelFormat.h"

namespace {

using OpenFunction = HANDLE(WINAPI *)(DWORD, BOOL, LPCSTR);
using MapFunction = LPVOID(WINAPI *)(HANDLE, DWORD, DWORD, DWORD, SIZE_T);
using UnmapFunction = BOOL(WINAPI *)(LPCVOID);
using CloseFunction = BOOL(WINAPI *)(HANDLE);

struct WatchState {
    std::mutex lock;
    bool active = false;
    DWORD openDelay = 0;
    SectionCalls calls;
    std::set<HANDLE> keyTableHandles;  // open ones
    std::set<LPCVOID> views;
    OpenFunction open = nullptr;
    MapFunction map = nullptr;
    UnmapFunction unmap = nullptr;
    CloseFunction close = nullptr;
};

WatchState g_Watch;

HANDLE WINAPI WatchedOpen(DWORD access, BOOL inherit, LPCSTR name) {
    bool keyTable = name && std::strcmp(name, channel::KeyTableBlockName) == 0;
    if (keyTable) Sleep(g_Watch.openDelay);
    HANDLE section = g_Watch.open(access, inherit, name);
    std::lock_guard<std::mutex> hold(g_Watch.lock);
    if (keyTable) {
        ++g_Watch.calls.keyTableOpens;
        if (section) {
            ++g_Watch.calls.keyTableHandles;
            g_Watch.keyTableHandles.insert(section);
        }
    }
    return section;
}

LPVOID WINAPI WatchedMap(HANDLE section, DWORD access, DWORD high, DWORD low, SIZE_T bytes) {
    LPVOID view = g_Watch.map(section, access, high, low, bytes);
    std::lock_guard<std::mutex> hold(g_Watch.lock);
    if (view) {
        g_Watch.views.insert(view);
        if (g_Watch.keyTableHandles.count(section)) ++g_Watch.calls.keyTableViews;
    }
    return view;
}

BOOL WINAPI WatchedUnmap(LPCVOID view) {
    {
        std::lock_guard<std::mutex> hold(g_Watch.lock);
        if (!g_Watch.views.erase(view)) ++g_Watch.calls.strayUnmaps;
    }
    return g_Watch.unmap(view);
}

BOOL WINAPI WatchedClose(HANDLE handle) {
    {
        std::lock_guard<std::mutex> hold(g_Watch.lock);
        if (g_Watch.keyTableHandles.erase(handle)) ++g_Watch.calls.keyTableCloses;
    }
    return g_Watch.close(handle);
}

}  // namespace

SectionWatch::SectionWatch(HMODULE library, DWORD openDelayMs)
    : open_(library, "kernel32.dll", "OpenFileMappingA", (void *)WatchedOpen),
      map_(library, "kernel32.dll", "MapViewOfFile", (void *)WatchedMap),
      unmap_(library, "kernel32.dll", "UnmapViewOfFile", (void *)WatchedUnmap),
      close_(library, "kernel32.dll", "CloseHandle", (void *)WatchedClose) {
    std::lock_guard<std::mutex> hold(g_Watch.lock);
    EXPECT_FALSE(g_Watch.active) << "two section watches at once";
    g_Watch.active = true;
    g_Watch.openDelay = openDelayMs;
    g_Watch.calls = SectionCalls();
    g_Watch.keyTableHandles.clear();
    g_Watch.views.clear();
    g_Watch.open = open_.original<OpenFunction>();
    g_Watch.map = map_.original<MapFunction>();
    g_Watch.unmap = unmap_.original<UnmapFunction>();
    g_Watch.close = close_.original<CloseFunction>();
}

SectionWatch::~SectionWatch() {
    std::lock_guard<std::mutex> hold(g_Watch.lock);
    g_Watch.active = false;
}

SectionCalls SectionWatch::calls() const {
    std::lock_guard<std::mutex> hold(g_Watch.lock);
    SectionCalls calls = g_Watch.calls;
    calls.viewsLeftMapped = (int)g_Watch.views.size();
    return calls;
}
