/*
 * Checks the core helpers and the test root against hand-worked values, the C library and a
 * byte-by-byte reference. The packed record layout is checked while compiling, through static
 * assertions; the rest runs as gtest cases. The DOS time case sets TZ for the whole process, and
 * the root case calls MakeTestRoot before it looks at any path.
 */
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/core/crc32.h"
#include "platform/core/dostime.h"
#include "platform/core/le.h"
#include "platform/core/packed.h"
#include "platform/root/root.h"

using namespace plat::core;

namespace {
PLAT_PACK_BEGIN
struct Sample {
  uint8_t kind;
  uint32_t value;
  const char* name;
  uint16_t tail;
};
PLAT_PACK_END
PLAT_RECORD_SIZE(Sample, 11);
// With 4-byte pointers 1 + 4 + 4 bytes precede tail, and its own 2 make the size 11; with 8-byte
// pointers this check passes whatever the layout.
PLAT_RECORD_OFFSET(Sample, tail, 9);
// value lies before the pointer, so its offset is 1 at either pointer size; without packing,
// alignment would move it to 4.
PLAT_FIXED_OFFSET(Sample, value, 1);
}  // namespace

TEST(Bounded, CopyAndAppendCutAtTheBufferAndSaySo) {
  char buf[6];
  EXPECT_TRUE(CopyBounded(buf, "abcde"));
  EXPECT_STREQ(buf, "abcde");
  EXPECT_FALSE(CopyBounded(buf, "abcdef"));
  EXPECT_STREQ(buf, "abcde");
  CopyBounded(buf, "ab");
  EXPECT_TRUE(AppendBounded(buf, "cd"));
  // "abcd" leaves one free byte before the NUL, so only "e" is added.
  EXPECT_FALSE(AppendBounded(buf, "efg"));
  EXPECT_STREQ(buf, "abcde");
  char field[4] = {'w', 'x', 'y', 'z'};  // no terminator
  EXPECT_EQ(FieldText(field), "wxyz");
  // With no NUL in its 4 bytes the field counts as full, and the append gives up the last
  // character for a terminator.
  EXPECT_FALSE(AppendBounded(field, "q"));
  EXPECT_EQ(field[3], '\0');
  char small[4];
  EXPECT_FALSE(FormatBounded(small, sizeof small, "%d%%", 1234));
  EXPECT_STREQ(small, "123");
}

TEST(Ascii, CaseOfLettersOnly) {
  EXPECT_EQ(UpperCased("Qtx95.exe_[a]{z}`@"), "QTX95.EXE_[A]{Z}`@");
  EXPECT_EQ(LowerCased("QTX95.EXE_[A]"), "qtx95.exe_[a]");
  EXPECT_EQ(UpperCased("caf\xe9"), "CAF\xe9");  // bytes above ASCII stay
  char text[] = "ab\0cd";
  MakeUpper(text);
  EXPECT_EQ(std::string(text, 5), std::string("AB\0cd", 5));  // stops at the terminator
  EXPECT_TRUE(EqualNoCase("ReadMe.TXT", "README.txt"));
  EXPECT_FALSE(EqualNoCase("README", "README."));
  // These are the Latin-1 codes of one accented letter in its two cases; outside ASCII they stay
  // different.
  EXPECT_FALSE(EqualNoCase("\xe9", "\xc9"));
  struct Affix {
    const char* text;
    const char* part;
    bool starts, ends, contains;
  };
  const Affix kAffixes[] = {
      {"QTXLW32.DLL", ".dll", false, true, true}, {"Common Programs", "common ", true, false, true},
      {"dll", ".dll", false, false, false},        {"ABC", "", true, true, true},
      {"", "a", false, false, false},              {"xHEXy", "hex", false, false, true},
  };
  for (const Affix& a : kAffixes) {
    EXPECT_EQ(StartsWithNoCase(a.text, a.part), a.starts) << a.text << " / " << a.part;
    EXPECT_EQ(EndsWithNoCase(a.text, a.part), a.ends) << a.text << " / " << a.part;
    EXPECT_EQ(ContainsNoCase(a.text, a.part), a.contains) << a.text << " / " << a.part;
  }
}

// '_' (0x5F) lies between 'Z' and 'a', so folding to lower case puts it before the letters, where
// folding to upper case would put it after them.
TEST(Ascii, CompareOrdersAsTheCLibraryDoesInItsDefaultLocale) {
  // Sorted lists keep the order strcasecmp gives them: "_" sorts before "a".
  EXPECT_LT(CompareNoCase("_", "a"), 0);
  EXPECT_LT(CompareNoCase("AB", "abc"), 0);
  EXPECT_EQ(CompareNoCase("Setup.INF", "SETUP.inf"), 0);
  // Starts at 1 because 0 would make an empty string. Bytes from 0x80 up check that the comparison
  // is unsigned; only signs are compared, as strcasecmp promises no magnitude.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      char x[2] = {static_cast<char>(a), 0}, y[2] = {static_cast<char>(b), 0};
      int want = strcasecmp(x, y), got = CompareNoCase(x, y);
      ASSERT_EQ(want < 0, got < 0) << a << " " << b;
      ASSERT_EQ(want == 0, got == 0) << a << " " << b;
    }
  }
}

TEST(LittleEndian, ReadersWritersAndTheBoundedReader) {
  uint8_t b[8];
  PutLe32(b, 0x11223344);
  PutLe16(b + 4, 0xA1B2);
  PutBe16(b + 6, 0x0102);
  EXPECT_EQ(b[0], 0x44);
  EXPECT_EQ(Le32(b), 0x11223344u);
  EXPECT_EQ(Le16(b + 4), 0xA1B2);
  EXPECT_EQ(Be16(b + 6), 0x0102);
  ByteReader r(b, sizeof b);
  uint32_t v32;
  uint16_t v16;
  EXPECT_TRUE(r.U32(v32));
  EXPECT_TRUE(r.U16(v16));
  EXPECT_FALSE(r.U32(v32));  // only two bytes left
  EXPECT_FALSE(r.Ok());
  // Two bytes remain, yet the failed reader refuses even one, and b[0] is left as it was.
  EXPECT_FALSE(r.U8(b[0]));  // stays failed
}

TEST(Crc32, KnownVectors) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  uint32_t part = Crc32Update(0, "1234", 4);
  // The inversion that ended the first part is undone at the start of the second, so split input
  // gives the CRC of the whole.
  EXPECT_EQ(Crc32Update(part, "56789", 5), 0xCBF43926u);
  uint32_t table[256];
  BuildCrc32Table(table);
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(memcmp(table, Crc32Table(), sizeof table), 0);
}

// Runs of eight bytes go a faster way than the rest: every length and start around those runs
// gives what one byte at a time gives.
TEST(Crc32, EightAtATimeMatchesByteByByte) {
  uint32_t table[256];
  BuildCrc32Table(table);
  uint8_t data[80];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 101);
  for (size_t start = 0; start < 8; ++start) {
    // Lengths run from 0 to 80 - start and so cross 16, where the sliced path begins: 17 bytes
    // take two runs of eight and one single byte.
    for (size_t length = 0; start + length <= sizeof data; ++length) {
      uint32_t expected = 0x12345678u;
      for (size_t i = 0; i < length; ++i) expected = table[(expected ^ data[start + i]) & 0xFF] ^ (expected >> 8);
      ASSERT_EQ(Crc32Raw(table, 0x12345678u, data + start, length), expected) << start << " " << length;
    }
  }
}

TEST(DosTime, TwoSecondStepsBothWays) {
  setenv("TZ", "UTC", 1);
  tzset();
  CalendarTime t{2026, 12, 18, 13, 45, 31, 0};
  DosDateTime d = ToDosDateTime(t);
  EXPECT_EQ(d.date, ((2026 - 1980) << 9) | (12 << 5) | 18);
  EXPECT_EQ(d.time, (13 << 11) | (45 << 5) | 15);
  CalendarTime back = FromDosDateTime(d);
  EXPECT_EQ(back.second, 30);  // rounded down to the 2-second step
  EXPECT_EQ(back.year, 2026);
  int64_t unix = UnixFromLocal(t);
  // 31 seconds are stored as 15 and read back as 30, hence one second less.
  EXPECT_EQ(UnixFromDos(DosFromUnix(unix)), unix - 1);
  EXPECT_EQ(FromDosDateTime(ToDosDateTime({1970, 1, 1, 0, 0, 0, 0})).year, 1980);  // clamped
}

TEST(SystemRoot, FreshRootHasItsDefaults) {
  std::string root = plat::root::MakeTestRoot();
  EXPECT_EQ(plat::root::Path(), root);
  struct stat st {};
  ASSERT_EQ(stat(root.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds; 0700
  // leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* f : {"drives.ini", "system.ini", "registry/HKLM.reg", "registry/HKCU.reg", "c/WINDOWS/SYSTEM",
                        "c/WINDOWS/TEMP", "run", "disks"}) {
    EXPECT_EQ(stat(plat::root::HostPath(f).c_str(), &st), 0) << f;
  }
}
