// The library's own run-time settings and the last-error cell.
#include <gtest/gtest.h>

#include "support/Library.h"

namespace {

struct AttributeCase {
    int id;
    int value;
    int expected;  // what the get returns afterwards
};

// Leaves code 1 in LastError: no host runs in these tests.
void LeaveHostNotFound(Library &lib) {
    lib.GetLumeralAttribute(7);
    ASSERT_EQ(1, lib.GetLumeralLastError());
}

}  // namespace

TEST(Attributes, DefaultsOfAFreshLoad) {
    Library lib;
    EXPECT_EQ(5, lib.GetLMDllAttributeInt(1));
    EXPECT_EQ(20, lib.GetLMDllAttributeInt(10));
    EXPECT_EQ(3500, lib.GetLMDllAttributeInt(1000));
    EXPECT_EQ(2500, lib.GetLMDllAttributeInt(1001));
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

TEST(Attributes, StoredValuesAreClampedOrTruncated) {
    const AttributeCase cases[] = {
        {10, 10001, 10000}, {10, 10000, 10000}, {10, 9999, 9999}, {10, -1, 0},
        {10, 0, 0},         {1000, 70000, 4464}, {1000, 65535, 65535}, {1000, 0, 0},
        {1001, -1, 65535},  {1001, 65536, 0},   {1001, 123, 123},
    };
    Library lib;
    for (const AttributeCase &c : cases) {
        lib.SetLMDllAttributeInt(c.id, c.value);
        EXPECT_EQ(c.expected, lib.GetLMDllAttributeInt(c.id)) << "id " << c.id << " set to " << c.value;
    }
    EXPECT_EQ(0, lib.GetLumeralLastError()) << "a defined id reported a failure";
}

TEST(Attributes, UndefinedAndReadOnlyIdsAreRejected) {
    Library lib;
    lib.SetLMDllAttributeInt(1, 7);
    EXPECT_EQ(101, lib.GetLumeralLastError());
    EXPECT_EQ(5, lib.GetLMDllAttributeInt(1));

    // Each call starts from another code (1: no host), so each one must set
    // 101 itself rather than find it left by the call before.
    for (int id : {0, 2, 11, 999, 1002, -1}) {
        SCOPED_TRACE(id);
        lib.SetLMDllAttributeInt(10, 33);
        LeaveHostNotFound(lib);
        lib.SetLMDllAttributeInt(id, 5);
        EXPECT_EQ(101, lib.GetLumeralLastError()) << "set";
        EXPECT_EQ(33, lib.GetLMDllAttributeInt(10)) << "a rejected set changed a setting";
        LeaveHostNotFound(lib);
        EXPECT_EQ(-1, lib.GetLMDllAttributeInt(id));
        EXPECT_EQ(101, lib.GetLumeralLastError()) << "get";
    }
}

TEST(Attributes, SuccessNeverClearsTheLastError) {
    Library lib;
    EXPECT_EQ(0, lib.GetLumeralAttribute(7));  // no host
    EXPECT_EQ(1, lib.GetLumeralLastError());
    lib.SetLMDllAttributeInt(1000, 100);
    EXPECT_EQ(100, lib.GetLMDllAttributeInt(1000));
    lib.LumeralCommand(1, 2);
    EXPECT_EQ(1, lib.GetLumeralLastError());
}

TEST(Attributes, SettingsAreNotSharedBetweenLoads) {
    {
        Library lib;
        lib.SetLMDllAttributeInt(1001, 7);
    }
    Library again;
    EXPECT_EQ(2500, again.GetLMDllAttributeInt(1001));
}
