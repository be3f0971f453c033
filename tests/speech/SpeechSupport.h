// What speech tests share: requests, the data area as the host sees it, and
// a count of the DLL's heap use.
#ifndef LMRTEST_SPEECH_SUPPORT_H
#define LMRTEST_SPEECH_SUPPORT_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "LMRManip.h"
#include "support/ImportHook.h"
#include "support/SharedObjects.h"

SpeechRequest WideRequest(const std::u16string &text, unsigned flags = 0);
SpeechRequest AnsiRequest(const std::string &text, unsigned flags = 0);

// The text at the start of the data area, up to its first zero unit.
std::u16string AreaText(RequestBlockView &block);
// True when every unit of the area from `from` on is zero.
bool AreaZeroFrom(RequestBlockView &block, size_t from);

// Records the DLL's HeapAlloc sizes and counts its HeapFree calls while it
// lives.
class HeapWatch {
public:
    explicit HeapWatch(HMODULE library);
    std::vector<SIZE_T> allocations() const;
    size_t frees() const;
    void Clear();

private:
    std::unique_ptr<ImportHook> alloc_, free_;
};

#endif
