// Loading and unloading: the named objects, and the request block formatted
// by the first client that creates it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;

namespace {

bool AllZero(const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

const char *const EventNames[] = {RequestEventName, ReplyEventName, SyncDoneEventName,
                                  SpeechPostedEventName, HostReadyEventName};

}  // namespace

TEST(Lifecycle, FirstLoaderFormatsTheBlock) {
    Library lib;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    std::vector<unsigned char> expected(RequestBlockSize, 0);
    const uint32_t magic = 50508, dataSize = 16384;
    const int16_t dataOffset = 88;
    std::memcpy(&expected[0], &magic, 4);
    std::memcpy(&expected[4], &dataOffset, 2);
    std::memcpy(&expected[24], &dataSize, 4);
    EXPECT_EQ(0, std::memcmp(block.bytes(), expected.data(), RequestBlockSize));
}

TEST(Lifecycle, SecondLoaderLeavesTheBlockAlone) {
    Library lib;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    for (uint32_t i = 0; i < RequestBlockSize; ++i) block.bytes()[i] = (unsigned char)(i * 7 + 1);
    std::vector<unsigned char> before(block.bytes(), block.bytes() + RequestBlockSize);

    // lmrclient is a second client process: it loads the DLL and asks it for
    // a library attribute, which touches nothing shared.
    EXPECT_EQ(0, RunChild("\"" + BinPath("lmrclient.exe") + "\" lib-get 1"));
    EXPECT_EQ(0, std::memcmp(block.bytes(), before.data(), RequestBlockSize));
}

TEST(Lifecycle, BlockStaysZeroWhenTheMutexIsHeldAtCreation) {
    HeldMutex busy(BlockMutexName);
    auto start = std::chrono::steady_clock::now();
    Library lib;
    auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(lib.module);
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    EXPECT_TRUE(AllZero(block.bytes(), RequestBlockSize));
}

TEST(Lifecycle, LoadCreatesTheNamedObjectsAndUnloadClosesThem) {
    {
        Library lib;
        ASSERT_TRUE(lib.module);
        EXPECT_TRUE(MutexExists(BlockMutexName));
        EXPECT_TRUE(MutexExists(TransactionMutexName));
        for (const char *name : EventNames)
            EXPECT_EQ(EventState(name), name == SyncDoneEventName ? 1 : 0) << name;
        EXPECT_EQ(0, lib.GetLumeralLastError());
    }
    // Nobody else holds them, so once unload closed its handles they are gone.
    EXPECT_FALSE(SectionExists(RequestBlockName));
    EXPECT_FALSE(MutexExists(BlockMutexName));
    EXPECT_FALSE(MutexExists(TransactionMutexName));
    for (const char *name : EventNames) EXPECT_EQ(EventState(name), -1) << name;
}

TEST(Lifecycle, ExistingObjectsKeepTheirState) {
    HANDLE ready = CreateEventA(nullptr, TRUE, TRUE, HostReadyEventName);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, SyncDoneEventName);
    {
        Library lib;
        EXPECT_EQ(1, EventState(HostReadyEventName));
        EXPECT_EQ(0, EventState(SyncDoneEventName));
    }
    CloseHandle(ready);
    CloseHandle(done);
}

TEST(Lifecycle, UnmappableBlockIsReportedAsNotInitialised) {
    // Another kind of object holding the block's name makes its creation fail.
    HANDLE squatter = CreateMutexA(nullptr, FALSE, RequestBlockName);
    ASSERT_TRUE(squatter);
    {
        HostProcess host;
        Library lib;
        ASSERT_TRUE(lib.module);
        EXPECT_EQ(-1, lib.GetLumeralStatus(2, 0));
        EXPECT_EQ(2, lib.GetLumeralLastError());
    }
    CloseHandle(squatter);
}
