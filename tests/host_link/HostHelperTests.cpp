// The stand-in host helper itself: a host that cannot start fails the test
// with its reason, and the test program lives on to run the next test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/HostProcess.h"

namespace {

// Points the helper at a folder with no host in it for as long as it lives.
class MissingHostFolder {
public:
    MissingHostFolder() {
        Save("LMR_OTHER_HOST", host_);
        Save("LMR_OTHER_BIN", bin_);
        _putenv_s("LMR_OTHER_HOST", "1");
        _putenv_s("LMR_OTHER_BIN", "no-such-folder");
    }
    ~MissingHostFolder() {
        _putenv_s("LMR_OTHER_HOST", host_.c_str());
        _putenv_s("LMR_OTHER_BIN", bin_.c_str());
    }

private:
    static void Save(const char *name, std::string &into) {
        const char *value = std::getenv(name);
        into = value ? value : "";
    }
    std::string host_, bin_;
};

}  // namespace

TEST(HostHelper, AHostThatCannotStartFailsCleanly) {
    MissingHostFolder missing;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        HostProcess host({"quit"});
        EXPECT_EQ(0u, host.window());
        host.Stop();
    }
    bool reason = false;
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult &failure = failures.GetTestPartResult(i);
        EXPECT_FALSE(failure.fatally_failed()) << failure.message();
        reason = reason || std::string(failure.message()).find("cannot start") != std::string::npos;
    }
    EXPECT_TRUE(reason) << "the failed start was not reported";
}
