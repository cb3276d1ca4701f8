#pragma once
// Help files (.HLP) as the help viewer reads them and the help compiler writes them: a title and
// topics, each with its context numbers, keywords, a title and its text (paragraphs separated by
// empty lines). The file, little-endian:
//
//   "ULBREKHLP" 0x1A                 magic, 10 bytes
//   u16 version (1), u16 topic count, u16 title length, title
//   per topic: u16 context count, per context u32 number,
//              u16 keyword count, per keyword u16 length and text,
//              u16 title length and title, u32 text length and text
//
// A reader takes nothing on trust: every count and length is checked against what is there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::shell {

struct HelpTopic {
  std::vector<uint32_t> contexts;
  std::vector<std::string> keywords;
  std::string title;
  std::string text;
};

struct HelpFile {
  std::string title;
  std::vector<HelpTopic> topics;
};

inline constexpr size_t kMaxHelpTopics = 4096;
inline constexpr size_t kMaxHelpKeywords = 64;    // a topic's, as its contexts

inline constexpr size_t kMaxHelpTopicText = 1 << 20;

std::vector<uint8_t> WriteHelpFile(const HelpFile& file);
// False (and *out untouched) for anything but a whole help file.
bool ReadHelpFile(const uint8_t* data, size_t size, HelpFile* out);
// Reads the file at a host path (at most 16 MB).
bool LoadHelpFile(const std::string& hostPath, HelpFile* out);

// The topic of a context number, of a keyword (compared without regard to case), or null.
const HelpTopic* TopicByContext(const HelpFile& file, uint32_t context);
const HelpTopic* TopicByKeyword(const HelpFile& file, std::string_view keyword);
// Every keyword with its topic, sorted without regard to case: the help's index.
struct IndexEntry {
  std::string keyword;
  size_t topic;
};
std::vector<IndexEntry> HelpIndex(const HelpFile& file);

}  // namespace plat::shell
