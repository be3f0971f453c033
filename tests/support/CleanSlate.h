// Checks before every case of a test program that no host runs and no
// library is loaded anywhere: the shared objects exist only while someone
// holds them, so a case left nothing behind.
#ifndef LMRTEST_CLEAN_SLATE_H
#define LMRTEST_CLEAN_SLATE_H

#include <gtest/gtest.h>

#include "channel/ChannelFormat.h"
#include "support/SharedObjects.h"

class CleanSlate : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        EXPECT_FALSE(SectionExists(channel::RequestBlockName)) << "a request block is left over";
        EXPECT_FALSE(SectionExists(channel::HostInfoBlockName)) << "a host is still running";
    }
};

#endif
