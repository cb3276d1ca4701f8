// Help files: the format reads back what it writes and refuses what is not a whole file; the
// built help files hold a page for every topic the programs open; help text wraps as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/shell/help_file.h"
#include "platform/shell/viewer/help_viewer.h"
#include "platform/shell/viewer/text_lines.h"

namespace plat::shell {
namespace {

// The tests below count on these details: the title has 11 letters, topic 0 has no context
// numbers, topic 2 has no keywords, and its text holds a blank line. Together they cover empty
// lists, lists of two and a text of several paragraphs.
HelpFile Sample() {
  HelpFile f;
  f.title = "Sample Help";
  f.topics = {{{}, {"Contents"}, "Contents", "- First topic\n- Second topic"},
              {{50, 51}, {"First:", "one"}, "First topic", "The first topic's text."},
              {{7}, {}, "Second topic", "Back to the\n\nContents."}};
  return f;
}

TEST(HelpFileFormat, ReadsBackWhatItWrites) {
  std::vector<uint8_t> bytes = WriteHelpFile(Sample());
  HelpFile read;
  ASSERT_TRUE(ReadHelpFile(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read.title, "Sample Help");
  ASSERT_EQ(read.topics.size(), 3u);
  EXPECT_EQ(read.topics[1].contexts, (std::vector<uint32_t>{50, 51}));
  EXPECT_EQ(read.topics[1].keywords, (std::vector<std::string>{"First:", "one"}));
  EXPECT_EQ(read.topics[2].text, "Back to the\n\nContents.");
  // The lookups return a pointer into read.topics, not a copy, so the addresses can be compared.
  // The viewer's FirstPage depends on the same thing when it turns the pointer into a position.
  EXPECT_EQ(TopicByContext(read, 51), &read.topics[1]);
  EXPECT_EQ(TopicByContext(read, 52), nullptr);
  EXPECT_EQ(TopicByKeyword(read, "FIRST:"), &read.topics[1]);  // case does not matter
  EXPECT_EQ(TopicByKeyword(read, "First"), nullptr);           // a whole keyword only
  // The index has one entry for each keyword, not for each topic: topic 0 gives one, topic 1 two
  // and topic 2 none, so three in all.
  std::vector<IndexEntry> index = HelpIndex(read);
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[0].keyword, "Contents");
  EXPECT_EQ(index[2].keyword, "one");
  EXPECT_EQ(index[2].topic, 1u);
}

TEST(HelpFileFormat, RefusesEveryCutAndEveryLieAboutALength) {
  std::vector<uint8_t> good = WriteHelpFile(Sample());
  HelpFile out;
  // The cuts run from the empty file, n = 0, to the file that lacks just its last byte.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ReadHelpFile(good.data(), n, &out)) << "cut to " << n;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ReadHelpFile(longer.data(), longer.size(), &out)) << "a byte after the last topic";
  // The topic count (offset 12), the title length (14), the first topic's context count (after
  // the title) made larger than what follows.
  for (size_t at : {size_t{12}, size_t{14}, size_t{16 + 11}}) {
    std::vector<uint8_t> bad = good;
    // The title starts at 16 and takes 11 bytes, so 16 + 11 = 27 is where the first topic begins.
    // A change to the sample title moves that offset.
    bad[at + 1] = 0x7F;
    EXPECT_FALSE(ReadHelpFile(bad.data(), bad.size(), &out)) << "length at " << at;
  }
  std::vector<uint8_t> bad = good;
  bad[0] = 'X';
  EXPECT_FALSE(ReadHelpFile(bad.data(), bad.size(), &out)) << "magic";
  // The same out went through each refused read above; a refusal must not leave topics in it that
  // a caller could take for a file.
  EXPECT_TRUE(out.topics.empty());
}

// Every topic the programs open: the Help buttons' keywords and context numbers.
TEST(BuiltHelpFiles, HoldAPageForEveryTopicTheProgramsOpen) {
  struct Topic {
    const char* file;
    const char* keyword;  // or null: the context
    // Looked up only when keyword is null; the 0 in the keyword rows is a filler.
    uint32_t context;
  } topics[] = {
      {"QTX95.HLP", "Configuration Dialog Box:", 0},      {"QTX95.HLP", "Scan subdirectories:", 0},
      {"QTX95.HLP", "Scanning process, QTX95.EXE:", 0},   {"QTX95.HLP", "Virus detected by scanner, what to do:", 0},
      {"QTX95.HLP", "Scheduling Concepts:", 0},           {"QTX95.HLP", "Styles:edit:", 0},
      {"QTX95.HLP", "virus library:", 0},                 {"QTX95.HLP", "Display Files:", 0},
      {"QTX95.HLP", "Display System Areas:", 0},          {"QTX95.HLP", "Drevix:", 0},
      {"PELX95.HLP", nullptr, 32},                        {"PELX95.HLP", nullptr, 50},
      {"PELX95.HLP", nullptr, 51},                        {"PELX95.HLP", nullptr, 52},
      {"PELX95.HLP", nullptr, 53},
  };
  // ULBREK_BIN has to name the folder of the built help files. They are loaded by host path, with
  // no DOS path in between.
  std::string bin = std::getenv("ULBREK_BIN");
  std::map<std::string, HelpFile> files;
  for (const char* name : {"QTX95.HLP", "PELX95.HLP", "QTXBOOK.HLP", "WINHELP.HLP"}) {
    ASSERT_TRUE(LoadHelpFile(bin + "/" + name, &files[name])) << name;
    EXPECT_GE(files[name].topics.front().text.size(), 200u) << name << ": the contents page";
  }
  // An ASSERT inside a lambda leaves the lambda and not the test, so a missing topic is reported,
  // t is not dereferenced, and the remaining topics are still checked.
  auto check = [&](const char* file, const HelpTopic* t, const std::string& what) {
    ASSERT_NE(t, nullptr) << file << ": " << what;
    EXPECT_GE(t->text.size(), 200u) << file << ": " << what << " is a page of its own words";
  };
  for (const Topic& t : topics) {
    const HelpFile& f = files[t.file];
    if (t.keyword) check(t.file, TopicByKeyword(f, t.keyword), t.keyword);
    else check(t.file, TopicByContext(f, t.context), "context " + std::to_string(t.context));
  }
  // The alarm dialogs of the guard open the context of their code.
  for (uint32_t code = 1; code <= 14; ++code)
    check("PELX95.HLP", TopicByContext(files["PELX95.HLP"], code), "alarm " + std::to_string(code));
}

TEST(BuiltHelpFiles, EveryTopicIsReachableFromTheContents) {
  std::string bin = std::getenv("ULBREK_BIN");
  for (const char* name : {"QTX95.HLP", "PELX95.HLP", "QTXBOOK.HLP"}) {
    HelpFile f;
    ASSERT_TRUE(LoadHelpFile(bin + "/" + name, &f));
    // Topic 0, the contents page, counts as seen from the start. The walk then follows the links
    // TopicPage finds, which are the ones a reader can select in the viewer.
    std::set<int> seen{0};
    std::vector<int> todo{0};
    while (!todo.empty()) {
      HelpPage page = TopicPage(f, static_cast<size_t>(todo.back()));
      todo.pop_back();
      // A line that leads nowhere has the link -1. The insert reports true only the first time a
      // topic turns up, so topics that link to each other do not keep the walk going for ever.
      for (int link : page.links)
        if (link >= 0 && seen.insert(link).second) todo.push_back(link);
    }
    // The set holds distinct topic positions, so equal sizes mean that no topic was missed.
    EXPECT_EQ(seen.size(), f.topics.size()) << name;
  }
}

TEST(HelpText, WrapsParagraphsAndKeepsListItemsApart) {
  // A line may fill the width exactly: "- Alpha beta" has 12 characters and stays whole at 12,
  // while "three four" has 10 and cannot take " five" within 11. A word longer than the width is
  // not broken but gets a line of its own.
  struct Case {
    const char* text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two\nthree four five", 11, {"one two", "three four", "five"}},
      {"first\n\n\nsecond", 20, {"first", "", "second"}},
      {"Topics:\n- Alpha beta\n  gamma\n- Delta", 12, {"Topics:", "- Alpha beta", "  gamma", "- Delta"}},
      {"- item\nplain after", 40, {"- item", "plain after"}},
      {"averyveryverylongword x", 8, {"averyveryverylongword", "x"}},
      {"words  and\tblanks", 40, {"words and blanks"}},  // a paragraph is reflowed
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace plat::shell
