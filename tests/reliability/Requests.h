// What the reliability tests share: a speech request made in one line, and
// a bounded wait for a condition.
#ifndef LMRTEST_RELIABILITY_REQUESTS_H
#define LMRTEST_RELIABILITY_REQUESTS_H

#include <windows.h>

#include <functional>
#include <thread>

#include "support/Library.h"

inline int Speak(Library &lib, const void *text, bool ansi, size_t length, unsigned flags,
                 HANDLE notifyEvent = nullptr) {
    SpeechRequest r = {};
    r.Version = 1;
    r.Flags = flags;
    r.NotifyEvent = notifyEvent;
    r.IsAnsi = ansi;
    r.Length = (unsigned)length;
    r.Text = text;
    return lib.LumeralSpeech(&r);
}

// Polls `done` until it holds or `ms` have passed; whether it held.
inline bool Within(DWORD ms, const std::function<bool()> &done) {
    for (DWORD waited = 0; !done(); waited += 5) {
        if (waited >= ms) return false;
        Sleep(5);
    }
    return true;
}

// True when another thread takes the named mutex cleanly within a second.
// A peer (the host reading a request just posted) may hold it for a moment;
// a mutex left owned by the caller, or abandoned, never comes free. An
// abandoned one is released again, so that the next case starts clean.
inline bool MutexComesFree(const char *name) {
    bool free = false;
    std::thread probe([&] {
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
        if (!mutex) return;
        DWORD result = WaitForSingleObject(mutex, 1000);
        free = result == WAIT_OBJECT_0;
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    probe.join();
    return free;
}

#endif
