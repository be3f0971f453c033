#include "support/SharedObjects.h"

#include <gtest/gtest.h>

using namespace channel;

bool SectionExists(const char *name) {
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (h) CloseHandle(h);
    return h != nullptr;
}

bool MutexExists(const char *name) {
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (h) CloseHandle(h);
    return h != nullptr;
}

int EventState(const char *name) {
    HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (!h) return -1;
    int state = WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ? 1 : 0;
    CloseHandle(h);
    return state;
}

void SetNamedEvent(const char *name, bool signalled) {
    HANDLE h = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    ASSERT_TRUE(h) << name;
    signalled ? SetEvent(h) : ResetEvent(h);
    CloseHandle(h);
}

RequestBlockView::RequestBlockView() {
    section_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, RequestBlockName);
    if (section_) view_ = MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, RequestBlockSize);
}

RequestBlockView::~RequestBlockView() {
    if (view_) UnmapViewOfFile(view_);
    if (section_) CloseHandle(section_);
}

HeldMutex::HeldMutex(const char *name)
    : acquired_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    owner_ = std::thread([this, name] {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
        // Bounded, so that a lock the library failed to release fails the
        // test instead of hanging it.
        DWORD taken = WaitForSingleObject(mutex, 10000);
        if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
            SetEvent(acquired_);
            WaitForSingleObject(release_, INFINITE);
            ReleaseMutex(mutex);
        }
        CloseHandle(mutex);
    });
    EXPECT_EQ(WaitForSingleObject(acquired_, 10000), WAIT_OBJECT_0) << "cannot take " << name;
}

HeldMutex::~HeldMutex() {
    SetEvent(release_);
    owner_.join();
    CloseHandle(acquired_);
    CloseHandle(release_);
}

bool MutexIsFree(const char *name) {
    bool free = false;
    std::thread probe([&] {
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
        if (!mutex) return;
        DWORD result = WaitForSingleObject(mutex, 0);
        free = result == WAIT_OBJECT_0;
        if (result == WAIT_ABANDONED) ReleaseMutex(mutex);
        if (free) ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    probe.join();
    return free;
}

FakeHostInfo::FakeHostInfo(DWORD window)
    : section_(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                  HostInfoBlockName)) {
    EXPECT_TRUE(section_ && GetLastError() != ERROR_ALREADY_EXISTS) << "a HostInfoBlock exists already";
    DWORD *view = section_ ? (DWORD *)MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, 12) : nullptr;
    EXPECT_TRUE(view);
    if (!view) return;
    view[1] = window;
    UnmapViewOfFile(view);
}

FakeHostInfo::~FakeHostInfo() {
    if (section_) CloseHandle(section_);
}
