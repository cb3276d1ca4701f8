/*
 * Exercises the registry calls on handles, values, enumeration, access rights, deletion and
 * injected failures, mostly through their result codes. The fixture makes a test root and clears
 * injected failures before each test, since both are state of the whole process. Handles from its
 * Create helper are collected and closed at the end, while a test that closes handles itself calls
 * CreateKey or OpenKey directly. Sizes are passed in and out through the same variable, so the
 * tests set it again before a call that takes a buffer. The last test reads the hive files from
 * disk to see what was saved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/root/root.h"

namespace reg = plat::registry;

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::root::MakeTestRoot();
    reg::ClearInjectedFailures();
  }
  // Some of these handles may belong to keys the test has deleted; results are ignored.
  void TearDown() override {
    for (reg::Key k : open_) reg::CloseKey(k);
  }
  reg::Key Create(reg::Key parent, const char* path, uint32_t access = reg::kAllAccess,
                  reg::Disposition* disposition = nullptr) {
    reg::Key k = 0;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // failure the test therefore goes on with whatever handle it has, normally 0.
    EXPECT_EQ(reg::CreateKey(parent, path, access, &k, disposition), reg::kOk) << path;
    open_.push_back(k);
    return k;
  }
  // A handle that the test closes itself must not be put here. Numbers are reused, so a second
  // close could hit another open handle.
  std::vector<reg::Key> open_;
};

// Keeps the terminating NUL of a string value, so expected texts must include it.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST_F(Registry, CreateReportsCreatedThenOpenedWithNamesMatchedWithoutCase) {
  // Starts as 0, which is neither of the two dispositions, so a call that leaves it unset is
  // noticed.
  reg::Disposition d{};
  reg::Key a = Create(reg::kCurrentUser, "Software\\Ulbrek\\QTX", reg::kAllAccess, &d);
  EXPECT_EQ(d, reg::kCreatedNewKey);
  EXPECT_NE(a, 0u);
  // The second handle needs kSetValue for the write below and kRead for listing the values.
  reg::Key b = Create(reg::kCurrentUser, "SOFTWARE\\ULBREK\\qtx", reg::kRead | reg::kSetValue, &d);
  EXPECT_EQ(d, reg::kOpenedExistingKey);
  EXPECT_NE(a, b);
  EXPECT_EQ(reg::AccessOf(b), reg::kRead | reg::kSetValue);

  ASSERT_EQ(reg::SetString(a, "ScanOptNBool", "0110000011"), reg::kOk);
  ASSERT_EQ(reg::SetString(b, "SCANOPTNBOOL", "1111111111"), reg::kOk);  // the same value
  std::vector<uint8_t> data;
  uint32_t type = 0;
  ASSERT_EQ(reg::ReadValue(a, "scanoptnbool", &type, &data), reg::kOk);
  EXPECT_EQ(type, reg::kTypeString);
  // Ten digits and the NUL make 11 bytes.
  EXPECT_EQ(Text(data), std::string("1111111111", 11));
  // Case is kept as first written, for keys and values.
  std::string name;
  reg::Key software = Create(reg::kCurrentUser, "software");
  EXPECT_EQ(reg::EnumKey(software, 0, &name), reg::kOk);
  // The key was first created as "Ulbrek"; opening it as "ULBREK" must not rename it.
  EXPECT_EQ(name, "Ulbrek");
  EXPECT_EQ(reg::EnumValue(b, 0, &name, nullptr, nullptr), reg::kOk);
  EXPECT_EQ(name, "ScanOptNBool");
  // The two spellings wrote one value, so index 1 is already past the end.
  EXPECT_EQ(reg::EnumValue(b, 1, &name, nullptr, nullptr), reg::kNoMoreItems);

  // Opening never creates; a parent may be any open key.
  reg::Key k = 0;
  EXPECT_EQ(reg::OpenKey(reg::kCurrentUser, "Software\\Missing", reg::kRead, &k), reg::kNotFound);
  // The path is taken relative to the open key, so it does not begin with "Software".
  EXPECT_EQ(reg::OpenKey(software, "ULBREK\\QTX", reg::kRead, &k), reg::kOk);
  open_.push_back(k);
  EXPECT_EQ(reg::OpenKey(reg::kLocalMachine, "Software\\Ulbrek", reg::kRead, &k), reg::kNotFound);  // other hive
  // 0x1234 is neither a root nor a handle that was given out.
  EXPECT_EQ(reg::OpenKey(0x1234, "x", reg::kRead, &k), reg::kInvalidHandle);
}

TEST_F(Registry, QueryTellsTypeAndSizeAndRefusesSmallBuffers) {
  reg::Key k = Create(reg::kLocalMachine, "Software\\Ulbrek\\Pellix");
  ASSERT_EQ(reg::SetDword(k, "Alarm log options", 0x3F), reg::kOk);
  ASSERT_EQ(reg::SetString(k, "Alarm log file", "C:\\PELX95.LOG"), reg::kOk);
  ASSERT_EQ(reg::SetString(k, "", "default"), reg::kOk);
  // A string without even a NUL is allowed and must stay distinct from a missing value.
  ASSERT_EQ(reg::SetValue(k, "Empty", reg::kTypeString, "", 0), reg::kOk);

  uint32_t type = 0, size = 0;
  EXPECT_EQ(reg::QueryValue(k, "Alarm log file", &type, nullptr, &size), reg::kOk);
  EXPECT_EQ(type, reg::kTypeString);
  // "C:\PELX95.LOG" has 13 characters, and the stored NUL makes 14.
  EXPECT_EQ(size, 14u);
  char small[5] = "zzzz";
  size = sizeof small;
  EXPECT_EQ(reg::QueryValue(k, "Alarm log file", &type, small, &size), reg::kMoreData);
  // Even when the data does not fit, size tells how large the buffer must be.
  EXPECT_EQ(size, 14u);
  char buf[32];
  size = sizeof buf;
  EXPECT_EQ(reg::QueryValue(k, "ALARM LOG FILE", nullptr, buf, &size), reg::kOk);
  EXPECT_STREQ(buf, "C:\\PELX95.LOG");
  uint32_t dword = 0;
  // size still holds the length of the string read before, so it has to be set again.
  size = sizeof dword;
  EXPECT_EQ(reg::QueryValue(k, "Alarm log options", &type, &dword, &size), reg::kOk);
  EXPECT_EQ(type, reg::kTypeDword);
  EXPECT_EQ(dword, 0x3Fu);
  // Starts at 99 so that the 0 expected below must have been written by the call.
  size = 99;
  EXPECT_EQ(reg::QueryValue(k, "Empty", &type, nullptr, &size), reg::kOk);
  EXPECT_EQ(size, 0u);
  size = sizeof buf;
  EXPECT_EQ(reg::QueryValue(k, "", nullptr, buf, &size), reg::kOk);
  EXPECT_STREQ(buf, "default");
  EXPECT_EQ(reg::QueryValue(k, "Missing", &type, nullptr, &size), reg::kNotFound);
  // A buffer without a size is refused, because its capacity is unknown.
  EXPECT_EQ(reg::QueryValue(k, "Alarm log file", &type, buf, nullptr), reg::kInvalidParameter);

  EXPECT_EQ(reg::DeleteValue(k, "alarm LOG file"), reg::kOk);
  EXPECT_EQ(reg::DeleteValue(k, "Alarm log file"), reg::kNotFound);
  reg::KeyInfo info;
  EXPECT_EQ(reg::QueryKeyInfo(k, &info), reg::kOk);
  // The DWORD, the default value and "Empty" are left.
  EXPECT_EQ(info.values, 3u);
  // "Alarm log options" has 17 characters, counted without a NUL. The longest data is "default"
  // with its NUL, 8 bytes, since data is counted as stored.
  EXPECT_EQ(info.maxValueNameLength, 17u);
  EXPECT_EQ(info.maxValueLength, 8u);
}

TEST_F(Registry, EnumeratesInOrderWithBufferRules) {
  reg::Key k = Create(reg::kCurrentUser, "Enum");
  for (const char* sub : {"First", "Second", "Third"}) Create(k, sub);
  ASSERT_EQ(reg::SetValue(k, "Bin", reg::kTypeBinary, "\x01\x02\x03", 3), reg::kOk);
  char name[8];
  for (uint32_t i = 0; i < 3; ++i) {
    // Set anew in each round: the call replaces the capacity 8 by the length of the name, 5 for
    // "First".
    uint32_t size = sizeof name;
    ASSERT_EQ(reg::EnumKey(k, i, name, &size), reg::kOk);
    EXPECT_EQ(size, strlen(name));
  }
  // Left over from the last round, so it also confirms the order of creation.
  EXPECT_STREQ(name, "Third");
  uint32_t size = sizeof name;
  EXPECT_EQ(reg::EnumKey(k, 3, name, &size), reg::kNoMoreItems);
  size = 6;  // "Second" needs 7 with its NUL
  EXPECT_EQ(reg::EnumKey(k, 1, name, &size), reg::kMoreData);
  // One byte short of the value's three. The name and the type must still be delivered along with
  // kMoreData.
  uint8_t data[2];
  uint32_t type = 0, dataSize = sizeof data;
  size = sizeof name;
  EXPECT_EQ(reg::EnumValue(k, 0, name, &size, &type, data, &dataSize), reg::kMoreData);
  EXPECT_EQ(dataSize, 3u);
  EXPECT_EQ(type, reg::kTypeBinary);
  EXPECT_STREQ(name, "Bin");
}

TEST_F(Registry, AccessRightsOfTheHandleAreEnforced) {
  // Gives "Rights" a subkey, which the enumeration and the opening of "Sub" below need.
  Create(reg::kCurrentUser, "Rights\\Sub");
  // Three handles to one key with different rights: the checks follow the handle, not the key.
  // kRead (0x20019) contains the query and enumerate bits, kWrite (0x20006) the set and create
  // bits.
  reg::Key readOnly = Create(reg::kCurrentUser, "Rights", reg::kRead);
  reg::Key writeOnly = Create(reg::kCurrentUser, "Rights", reg::kWrite);
  reg::Key queryOnly = Create(reg::kCurrentUser, "Rights", reg::kQueryValue);
  EXPECT_EQ(reg::SetString(readOnly, "v", "x"), reg::kAccessDenied);
  EXPECT_EQ(reg::SetString(writeOnly, "v", "x"), reg::kOk);
  EXPECT_EQ(reg::QueryValue(writeOnly, "v", nullptr, nullptr, nullptr), reg::kAccessDenied);
  EXPECT_EQ(reg::QueryValue(readOnly, "v", nullptr, nullptr, nullptr), reg::kOk);
  EXPECT_EQ(reg::DeleteValue(readOnly, "v"), reg::kAccessDenied);
  std::string name;
  // Being allowed to query values does not include listing subkeys; that takes kEnumerateSubKeys.
  EXPECT_EQ(reg::EnumKey(queryOnly, 0, &name), reg::kAccessDenied);
  EXPECT_EQ(reg::EnumKey(readOnly, 0, &name), reg::kOk);
  // Creating needs the right to create; opening an existing key through CreateKey does not.
  reg::Key k = 0;
  EXPECT_EQ(reg::CreateKey(readOnly, "New", reg::kRead, &k), reg::kAccessDenied);
  EXPECT_EQ(reg::CreateKey(readOnly, "Sub", reg::kRead, &k), reg::kOk);
  open_.push_back(k);
  // The new handle gets the rights asked for here, so a parent without read access can still yield
  // a readable child.
  EXPECT_EQ(reg::CreateKey(writeOnly, "New", reg::kRead, &k), reg::kOk);
  open_.push_back(k);
  // Generic rights map to the key rights.
  reg::Key generic = Create(reg::kCurrentUser, "Rights", 0x80000000);
  // The 0x80000000 asked for above acts as a read right: querying works and setting is refused.
  EXPECT_EQ(reg::QueryValue(generic, "v", nullptr, nullptr, nullptr), reg::kOk);
  EXPECT_EQ(reg::SetString(generic, "v", "y"), reg::kAccessDenied);
}

TEST_F(Registry, DeleteKeyRefusesSubkeysDeleteTreeDoesNotAndOpenHandlesNoticeBoth) {
  // Creates all four levels in one call, so "Test" has a subkey when DeleteKey is tried on it.
  reg::Key test = Create(reg::kCurrentUser, "Software\\Test\\Deep\\Deeper");
  reg::Key software = Create(reg::kCurrentUser, "Software");
  EXPECT_EQ(reg::DeleteKey(software, "Test"), reg::kAccessDenied);
  EXPECT_EQ(reg::DeleteKey(software, "Nothing"), reg::kNotFound);
  // An empty path would mean the parent key itself, which DeleteKey does not accept.
  EXPECT_EQ(reg::DeleteKey(software, ""), reg::kInvalidParameter);
  EXPECT_EQ(reg::DeleteKey(reg::kCurrentUser, "software\\test\\deep\\DEEPER"), reg::kOk);
  // The handle is still open but its key is gone, so the answer is kKeyDeleted and not
  // kInvalidHandle.
  EXPECT_EQ(reg::SetString(test, "v", "x"), reg::kKeyDeleted);
  EXPECT_EQ(reg::DeleteTree(software, "TEST"), reg::kOk);
  reg::Key k = 0;
  EXPECT_EQ(reg::OpenKey(software, "Test", reg::kRead, &k), reg::kNotFound);
  std::string name;
  // "Test" was the only subkey, so nothing may be left, not even "Deep", which was never deleted
  // by name.
  EXPECT_EQ(reg::EnumKey(software, 0, &name), reg::kNoMoreItems);
}

TEST_F(Registry, HandlesAreSmallNeverZeroAndReused) {
  reg::Key a = 0, b = 0, c = 0;
  // Calls CreateKey directly, because these handles are closed within the test and must not be
  // closed again in TearDown.
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "H", reg::kRead, &a), reg::kOk);
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "H", reg::kRead, &b), reg::kOk);
  EXPECT_GT(a, 0u);
  EXPECT_LT(b, 64u);
  EXPECT_EQ(reg::CloseKey(a), reg::kOk);
  EXPECT_EQ(reg::CloseKey(a), reg::kInvalidHandle);
  EXPECT_EQ(reg::QueryValue(a, "", nullptr, nullptr, nullptr), reg::kInvalidHandle);
  ASSERT_EQ(reg::OpenKey(reg::kCurrentUser, "H", reg::kRead, &c), reg::kOk);
  // The number freed by the first close is given out again. A handle kept after closing can
  // therefore come to mean another key.
  EXPECT_EQ(c, a);
  EXPECT_EQ(reg::CloseKey(reg::kLocalMachine), reg::kOk);  // roots stay open
  reg::CloseKey(b);
  reg::CloseKey(c);
}

TEST_F(Registry, InjectedFailureHitsTheNthCallOfItsOperationAndChangesNothing) {
  // Made before any failure is injected, so this call is not counted.
  reg::Key k = Create(reg::kCurrentUser, "Faults");
  struct Case {
    reg::Operation op;
    uint32_t nth;
    int32_t code;
    int failingCall;  // which of the calls below fails (0-based)
  } cases[] = {
      {reg::Operation::kSet, 2, reg::kAccessDenied, 1},  // the second set
      {reg::Operation::kAny, 3, reg::kNotFound, 2},      // the third call of any kind
      {reg::Operation::kQuery, 1, reg::kIoFailed, 3},
      {reg::Operation::kCreate, 1, reg::kAccessDenied, 4},
  };
  // Takes one row at a time: remove what the row before created, inject one failure, make the same
  // five calls, then check both the results and what was stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingCall);
    reg::ClearInjectedFailures();
    // This clean-up must come before InjectFailure, since kAny would count its calls. In the first
    // row there is nothing to delete, so the results are ignored.
    reg::DeleteTree(k, "Child");
    for (const char* v : {"one", "two", "three"}) reg::DeleteValue(k, v);
    reg::InjectFailure(c.op, c.nth, c.code);
    reg::Key child = 0;
    // A braced list is evaluated from left to right, so the calls count in the order written. With
    // kAny and nth 3 the third SetString fails, index 2; with kQuery and nth 1 the two kinds
    // before it do not count, and index 3 fails.
    int32_t results[] = {
        reg::SetString(k, "one", "1"),
        reg::SetString(k, "two", "2"),
        reg::SetString(k, "three", "3"),
        reg::QueryValue(k, "one", nullptr, nullptr, nullptr),
        reg::CreateKey(k, "Child", reg::kAllAccess, &child),
    };
    for (int i = 0; i < 5; ++i) {
      bool fails = i == c.failingCall;
      EXPECT_EQ(results[i], fails ? c.code : reg::kOk) << i;
    }
    // The checks below use QueryValue as well and must not run into a failure that is still
    // pending.
    reg::ClearInjectedFailures();
    const char* names[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
      // A set that failed must have stored nothing. For rows 3 and 4 the failing call is not a
      // set, so all three values exist.
      int32_t want = i == c.failingCall ? reg::kNotFound : reg::kOk;
      EXPECT_EQ(reg::QueryValue(k, names[i], nullptr, nullptr, nullptr), want) << names[i];
    }
    // Stays 0 in the row where CreateKey is the call that fails.
    if (child) reg::CloseKey(child);
  }
}

TEST_F(Registry, EachRootHasItsOwnHiveFile) {
  struct Case {
    reg::Key root;
    const char* name;
    const char* file;
  } cases[] = {
      {reg::kLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM.reg"}, {reg::kCurrentUser, "HKEY_CURRENT_USER", "HKCU.reg"},
      {reg::kClassesRoot, "HKEY_CLASSES_ROOT", "HKCR.reg"},  {reg::kUsers, "HKEY_USERS", "HKU.reg"},
      {reg::kCurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC.reg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reg::RootByName(c.name), c.root);
    EXPECT_EQ(reg::RootName(c.root), c.name);
    reg::Key k = Create(c.root, "Key");
    ASSERT_EQ(reg::SetString(k, "Root", c.name), reg::kOk);
  }
  EXPECT_EQ(reg::RootByName("hkey_local_machine"), reg::kLocalMachine);
  // A well-known root name that this registry does not support gives 0, the same as an unknown
  // one.
  EXPECT_EQ(reg::RootByName("HKEY_PERFORMANCE_DATA"), 0u);
  for (const Case& c : cases) {
    // The key handles are still open here, so the files must already be complete without a close.
    FILE* f = fopen(plat::root::HostPath(std::string("registry/") + c.file).c_str(), "rb");
    ASSERT_TRUE(f) << c.file;
    // Filled with zeros and read one byte short, so the text always ends in a NUL. The longest
    // expected file is 71 bytes.
    char text[256] = {};
    fread(text, 1, sizeof text - 1, f);
    fclose(f);
    std::string expected = std::string("REGEDIT4\r\n\r\n[") + c.name + "\\Key]\r\n\"Root\"=\"" + c.name + "\"\r\n\r\n";
    // Compares the whole file, so a stray key from another root would fail too.
    EXPECT_EQ(text, expected);
  }
}
