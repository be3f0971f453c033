// The version resources of the DLL and the tools, read back from the built
// files the way Windows' file properties read them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

std::string StringValue(std::vector<char> &data, const char *name) {
    char *value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(data.data(), path.c_str(), (void **)&value, &length) || !value) return "";
    return std::string(value);
}

}  // namespace

TEST(VersionInfo, DllAndToolsCarryTheProjectVersion) {
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(3, std::sscanf(LMR_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch));
    const struct {
        const char *file;
        DWORD type;
    } files[] = {{"LMRManip.dll", VFT_DLL}, {"lmrhost.exe", VFT_APP}, {"lmrclient.exe", VFT_APP}};
    for (const auto &file : files) {
        SCOPED_TRACE(file.file);
        std::string path = BinPath(file.file);
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> data(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));

        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(data.data(), "\\", (void **)&fixed, &length));
        ASSERT_GE(length, sizeof *fixed);
        EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
        EXPECT_EQ(MAKELONG(minor, major), fixed->dwFileVersionMS);
        EXPECT_EQ(MAKELONG(0, patch), fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
        EXPECT_EQ(file.type, fixed->dwFileType);

        EXPECT_EQ(LMR_PROJECT_VERSION, StringValue(data, "FileVersion"));
        EXPECT_EQ(LMR_PROJECT_VERSION, StringValue(data, "ProductVersion"));
        EXPECT_EQ("LMRManip", StringValue(data, "ProductName"));
        EXPECT_EQ(file.file, StringValue(data, "OriginalFilename"));
        EXPECT_FALSE(StringValue(data, "FileDescription").empty());
    }
}
