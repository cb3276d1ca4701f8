// Virus names and the record enumeration over a database made by the builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/db_fixture.h"
#include "engine/virus_records.h"
#include "platform/core/bounded.h"

namespace engine::testing {
namespace {

struct NamedRecord {
  const char* name;
  int variants;
};

const NamedRecord kRecords[] = {
    {"Fam:ily", 1}, {"-Var", 1},   {"-[X]", 1},  {"-", 1},   {"Plain", 1},
    {"-V", 1},      {"-[Y]", 1},   {"A:B", 1},   {"A:[B]", 1}, {"A:", 1},
    {"Forty-Characters-Of-Virus-Name-Go-Here!", 1},
    {"Hidden", 0},  {"Zeta", 2},
};

std::string Source() {
  std::string s = "banner Names\n";
  int i = 0;
  for (const NamedRecord& r : kRecords) {
    s += "record " + std::string(r.name) + "\n  variants " + std::to_string(r.variants) +
         "\n  flags com\n  second com1\n  search 1\n  pattern \"REC" + std::to_string(i++) + "\"\n";
  }
  return s;
}

class VirusRecords : public EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    ASSERT_EQ(Load(BuildDb(Source())), 1) << info.status;
  }
  std::string NameOf(uint32_t r) {
    VirusResult v{};
    BuildVirusName(&v, r);
    return v.name;
  }
};

TEST_F(VirusRecords, NamesOfFamiliesAndVariants) {
  const char* expected[] = {"Fam.ily", "Fam.Var", "Fam[X]", "Fam", "Plain", "Plain.V", "Plain[Y]",
                            "A.B",     "A:[B]",   "A:",     "Forty-Characters-Of-Virus-Name-"};
  for (uint32_t r = 0; r < sizeof expected / sizeof expected[0]; ++r) {
    EXPECT_EQ(NameOf(r), expected[r]) << "record " << r;
  }
  EXPECT_EQ(NameOf(10).size(), 31u);  // cut to the name field
}

TEST_F(VirusRecords, EnumerationVisitsEveryVisibleRecordOnceFromBothEnds) {
  std::vector<uint32_t> forward, backward;
  VirusResult v{};
  for (int ok = FirstVirusRecord(&v); ok; ok = NextVirusRecord(&v)) forward.push_back(v.recordNumber);
  EXPECT_EQ(+v.status, kStatusEndOfList);
  for (int ok = LastVirusRecord(&v); ok; ok = PreviousVirusRecord(&v)) backward.push_back(v.recordNumber);
  EXPECT_EQ(+v.status, kStatusEndOfList);
  std::vector<uint32_t> visible = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};  // 11 has no variants
  EXPECT_EQ(forward, visible);
  std::vector<uint32_t> reversed(visible.rbegin(), visible.rend());
  EXPECT_EQ(backward, reversed);
  // The builder's own final record never shows.
  EXPECT_EQ(g_database.last, 13);
  ASSERT_EQ(LastVirusRecord(&v), 1);
  EXPECT_STREQ(v.name, "Zeta");
  EXPECT_EQ(+v.variants, 2);
  EXPECT_EQ(+v.infectionKinds, kInfectsCom);
}

TEST_F(VirusRecords, FindByNumberAndByName) {
  VirusResult v{};
  v.searchStart = 5;
  ASSERT_EQ(FindVirusRecord(&v), 1);
  EXPECT_EQ(+v.recordNumber, 5);
  EXPECT_STREQ(v.name, "Plain.V");
  EXPECT_EQ(+v.searchStart, 0);
  v = {};
  v.searchStart = 11;  // no variants: still found by number
  ASSERT_EQ(FindVirusRecord(&v), 1);
  EXPECT_EQ(+v.recordNumber, 11);
  v = {};
  v.searchStart = 13;
  EXPECT_EQ(FindVirusRecord(&v), 0);
  EXPECT_EQ(+v.status, kStatusEndOfList);

  struct Case {
    const char* key;
    int record;
  } cases[] = {
      {"plain", 4},   // equal up to the end of the key
      {"PLAIN.V", 4},  // "PLAIN" ends first
      {"B", 0},       // the first record is already greater
      {"ZZZ", 12},    // everything is smaller: the last visible record
      {"FAM_VAR", 3},  // '.' and '[' sort before '_'; "FAM" ends first and stops the walk
      {"FORTY", 4},    // "PLAIN" is greater: the names are walked in record order
  };
  for (const Case& c : cases) {
    v = {};
    plat::core::CopyBounded(v.name, c.key);
    ASSERT_EQ(FindVirusRecord(&v), 1) << c.key;
    EXPECT_EQ(+v.recordNumber, c.record) << c.key;
  }
}

TEST_F(VirusRecords, NothingLoaded) {
  ASSERT_EQ(UnloadDatabase(&info), 1);
  VirusResult v{};
  EXPECT_EQ(FirstVirusRecord(&v), 0);
  EXPECT_EQ(+v.status, kStatusNotLoaded);
  EXPECT_EQ(FindVirusRecord(&v), 0);
  EXPECT_EQ(+v.status, kStatusNotLoaded);
}

}  // namespace
}  // namespace engine::testing
