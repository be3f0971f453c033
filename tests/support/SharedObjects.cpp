#include "support/SharedObjects.h"

#include <gtest/gtest.h>

#include <cstring>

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

namespace {

// The header fields that speech and letter requests share.
void PlaceHeader(RequestBlockHeader *header, uint16_t command, uint32_t id, uint32_t character) {
    header->Command = command;
    header->Status = 0;
    header->ResultLength = 0;
    header->AuxWord1 = 0;
    header->AuxWord2 = 0;
    header->RequestId = id;
    header->Character = character;
    header->Flags = 0;
}

}  // namespace

void PlaceSpeech(RequestBlockView &block, uint32_t id, const std::wstring &text) {
    ASSERT_TRUE(block.ok());
    RequestBlockHeader *header = block.header();
    ASSERT_EQ(FormattedDataOffset, header->DataOffset) << "the block is not formatted";
    PlaceHeader(header, CommandSpeak, id, 0);
    header->SpeechParam1 = header->SpeechParam2 = header->SpeechParam3 = 0;
    unsigned char *area = block.bytes() + header->DataOffset;
    memset(area, 0, header->DataSize);
    for (size_t i = 0; i < text.size(); ++i) StoreUnit(area, (uint32_t)i, (uint16_t)text[i]);
}

void PlaceLetter(RequestBlockView &block, uint32_t id, uint32_t character) {
    ASSERT_TRUE(block.ok());
    PlaceHeader(block.header(), CommandSpeakLetter, id, character);
}

bool AnnounceRequest(DWORD window, uint32_t code, uint32_t id) {
    return PostMessageA((HWND)(ULONG_PTR)window, RegisterWindowMessageA(HostMessageName), code, (LPARAM)id);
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
