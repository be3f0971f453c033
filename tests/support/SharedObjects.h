// Direct access to the objects the library shares with the host, so that a
// test sees what a peer sees.
#ifndef LMRTEST_SHARED_OBJECTS_H
#define LMRTEST_SHARED_OBJECTS_H

#include <windows.h>

#include <string>
#include <thread>

#include "shared/ChannelFormat.h"

bool SectionExists(const char *name);
bool MutexExists(const char *name);
// -1 when the event does not exist, else 1 signalled / 0 clear.
int EventState(const char *name);
void SetNamedEvent(const char *name, bool signalled);

// A read-write view of the RequestBlock as it exists now.
class RequestBlockView {
public:
    RequestBlockView();
    ~RequestBlockView();
    RequestBlockView(const RequestBlockView &) = delete;
    RequestBlockView &operator=(const RequestBlockView &) = delete;
    bool ok() const { return view_ != nullptr; }
    channel::RequestBlockHeader *header() { return (channel::RequestBlockHeader *)view_; }
    unsigned char *bytes() { return (unsigned char *)view_; }

private:
    HANDLE section_ = nullptr;
    void *view_ = nullptr;
};

// Requests as a client places them, with the id the test chooses, so that a
// host can be shown a message whose request the block no longer holds. The
// block must be formatted (a loaded library formats it).
void PlaceSpeech(RequestBlockView &block, uint32_t id, const std::wstring &text);
void PlaceLetter(RequestBlockView &block, uint32_t id, uint32_t character);
// Posts the host message `code` (7500, 7510) with `id` as its lParam to the
// host's window, as the library announces a request.
bool AnnounceRequest(DWORD window, uint32_t code, uint32_t id);

// A named mutex owned by a thread of its own (ownership is per thread, so the
// test's own thread still competes for it like another client would).
class HeldMutex {
public:
    explicit HeldMutex(const char *name);
    ~HeldMutex();
    HeldMutex(const HeldMutex &) = delete;
    HeldMutex &operator=(const HeldMutex &) = delete;

private:
    HANDLE acquired_, release_;
    std::thread owner_;
};

// True when another thread takes the named mutex at once, cleanly: nobody
// owns it and no ended owner left it abandoned.
bool MutexIsFree(const char *name);

// A HostInfoBlock published by the test itself, holding `window`.
class FakeHostInfo {
public:
    explicit FakeHostInfo(DWORD window);
    ~FakeHostInfo();
    FakeHostInfo(const FakeHostInfo &) = delete;
    FakeHostInfo &operator=(const FakeHostInfo &) = delete;

private:
    HANDLE section_;
};

#endif
