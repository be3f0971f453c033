// Test program of the letter calls. With --system-code-page-932 it runs only
// the cases that need the system ANSI code page 932; ctest starts it so with
// LC_ALL=ja_JP.UTF-8, from which Wine takes that code page (a process
// started from a Wine process keeps its parent's Unix locale, so the program
// cannot start such a child itself). Without the flag it runs the others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/CleanSlate.h"

namespace {

constexpr const char *CodePage932Flag = "--system-code-page-932";
constexpr const char *CodePage932Cases = "SystemCodePage932.*";

// The 932 cases alone, or every case of the filter given but those.
void SelectCases(bool codePage932) {
    std::string filter = GTEST_FLAG_GET(filter);
    if (codePage932) {
        filter = CodePage932Cases;
    } else {
        filter += filter.find('-') == std::string::npos ? "-" : ":";
        filter += CodePage932Cases;
    }
    GTEST_FLAG_SET(filter, filter);
}

}  // namespace

int main(int argc, char **argv) {
    bool codePage932 = argc >= 2 && std::strcmp(argv[1], CodePage932Flag) == 0;
    testing::InitGoogleTest(&argc, argv);
    SelectCases(codePage932);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    int failed = RUN_ALL_TESTS();
    // A run meant for the 932 cases that found none has tested nothing.
    if (codePage932 && testing::UnitTest::GetInstance()->test_to_run_count() == 0) return 1;
    return failed;
}
