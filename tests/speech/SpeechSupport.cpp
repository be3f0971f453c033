#include "speech/SpeechSupport.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace channel;

namespace {

std::mutex g_HeapLock;
std::vector<SIZE_T> g_Allocations;
size_t g_Frees;
decltype(&HeapAlloc) g_RealAlloc;
decltype(&HeapFree) g_RealFree;

LPVOID WINAPI CountedAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    {
        std::lock_guard<std::mutex> lock(g_HeapLock);
        g_Allocations.push_back(bytes);
    }
    return g_RealAlloc(heap, flags, bytes);
}

BOOL WINAPI CountedFree(HANDLE heap, DWORD flags, LPVOID memory) {
    {
        std::lock_guard<std::mutex> lock(g_HeapLock);
        ++g_Frees;
    }
    return g_RealFree(heap, flags, memory);
}

}  // namespace

SpeechRequest WideRequest(const std::u16string &text, unsigned flags) {
    SpeechRequest request = {};
    request.Version = 1;
    request.Flags = flags;
    request.Length = (unsigned)text.size();
    request.Text = text.data();
    return request;
}

SpeechRequest AnsiRequest(const std::string &text, unsigned flags) {
    SpeechRequest request = WideRequest(u"", flags);
    request.IsAnsi = 1;
    request.Length = (unsigned)text.size();
    request.Text = text.data();
    return request;
}

std::u16string AreaText(RequestBlockView &block) {
    const RequestBlockHeader *h = block.header();
    const char16_t *area = (const char16_t *)(block.bytes() + FormattedDataOffset);
    std::u16string text;
    for (size_t i = 0; i < FormattedDataSize / 2 && area[i]; ++i) text += area[i];
    EXPECT_EQ(FormattedDataOffset, h->DataOffset) << "the block is not formatted";
    return text;
}

bool AreaZeroFrom(RequestBlockView &block, size_t from) {
    const char16_t *area = (const char16_t *)(block.bytes() + FormattedDataOffset);
    for (size_t i = from; i < FormattedDataSize / 2; ++i)
        if (area[i]) return false;
    return true;
}

HeapWatch::HeapWatch(HMODULE library) {
    Clear();
    alloc_.reset(new ImportHook(library, "kernel32.dll", "HeapAlloc", (void *)CountedAlloc));
    free_.reset(new ImportHook(library, "kernel32.dll", "HeapFree", (void *)CountedFree));
    g_RealAlloc = alloc_->original<decltype(&HeapAlloc)>();
    g_RealFree = free_->original<decltype(&HeapFree)>();
}

std::vector<SIZE_T> HeapWatch::allocations() const {
    std::lock_guard<std::mutex> lock(g_HeapLock);
    return g_Allocations;
}

size_t HeapWatch::frees() const {
    std::lock_guard<std::mutex> lock(g_HeapLock);
    return g_Frees;
}

void HeapWatch::Clear() {
    std::lock_guard<std::mutex> lock(g_HeapLock);
    g_Allocations.clear();
    g_Frees = 0;
}
