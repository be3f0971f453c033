#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/SharedObjects.h"

namespace {

// The shared objects exist only while someone holds them, so a case that
// finds them left over would see another case's host or block.
class CleanSlate : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        EXPECT_FALSE(SectionExists(channel::RequestBlockName)) << "a request block is left over";
        EXPECT_FALSE(SectionExists(channel::HostInfoBlockName)) << "a host is still running";
    }
};

}  // namespace

int RunTestProgram(int argc, char **argv, const ChildMode *modes, int modeCount) {
    for (int i = 0; argc >= 2 && i < modeCount; ++i)
        if (std::strcmp(argv[1], modes[i].name) == 0) return modes[i].run(argc - 2, argv + 2);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return RUN_ALL_TESTS();
}
