/*
 * Turns a HelpFile into bytes and back, and looks topics up in one that is in memory.
 * WriteHelpFile and ReadHelpFile walk the same fields in the same order, so a change to one needs
 * its match in the other. The limits from the header work differently on the two sides: the writer
 * cuts what exceeds them, the reader refuses the file. LoadHelpFile only gathers the bytes for
 * ReadHelpFile. The lookups return pointers into the HelpFile they were given, which hold only as
 * long as its topics are neither changed nor destroyed.
 */
#include "platform/shell/help_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/ascii.h"
#include "platform/core/le.h"

namespace plat::shell {
namespace {

constexpr char kMagic[10] = {'U', 'L', 'B', 'R', 'E', 'K', 'H', 'L', 'P', 0x1A};
constexpr uint16_t kVersion = 1;

void Put16(std::vector<uint8_t>& out, size_t v) {
  uint8_t b[2];
  core::PutLe16(b, static_cast<uint16_t>(v));
  out.insert(out.end(), b, b + 2);
}
void Put32(std::vector<uint8_t>& out, size_t v) {
  uint8_t b[4];
  core::PutLe32(b, static_cast<uint32_t>(v));
  out.insert(out.end(), b, b + 4);
}
// The cut comes before the count is written, so that both agree: a text of 70000 bytes is stored
// as 65535 and its first 65535 bytes.
void PutText16(std::vector<uint8_t>& out, std::string_view s) {
  s = s.substr(0, 0xFFFF);
  Put16(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

// The length is compared with what remains before any byte is copied, so a huge length in a
// damaged file neither allocates memory nor reads past the end.
bool Text(core::ByteReader& r, size_t length, std::string* out) {
  if (length > r.Remaining()) return false;
  out->assign(reinterpret_cast<const char*>(r.Here()), length);
  return r.Skip(length);
}
bool Text16(core::ByteReader& r, std::string* out) {
  uint16_t n = 0;
  return r.U16(n) && Text(r, n, out);
}

}  // namespace

std::vector<uint8_t> WriteHelpFile(const HelpFile& file) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put16(out, kVersion);
  // Must equal the number of topics the loop below writes: with 5000 topics both stop at 4096.
  Put16(out, std::min(file.topics.size(), kMaxHelpTopics));
  PutText16(out, file.title);
  for (size_t i = 0; i < file.topics.size() && i < kMaxHelpTopics; ++i) {
    const HelpTopic& t = file.topics[i];
    size_t contexts = std::min(t.contexts.size(), kMaxHelpKeywords);
    Put16(out, contexts);
    for (size_t c = 0; c < contexts; ++c) Put32(out, t.contexts[c]);
    size_t keywords = std::min(t.keywords.size(), kMaxHelpKeywords);
    Put16(out, keywords);
    for (size_t k = 0; k < keywords; ++k) PutText16(out, t.keywords[k]);
    PutText16(out, t.title);
    std::string_view text = std::string_view(t.text).substr(0, kMaxHelpTopicText);
    Put32(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

bool ReadHelpFile(const uint8_t* data, size_t size, HelpFile* out) {
  core::ByteReader r(data, size);
  char magic[sizeof kMagic];
  uint16_t version = 0, topics = 0;
  // Filled in place of *out and moved there only after the last check, so that each early return
  // leaves the caller's object alone.
  HelpFile file;
  if (!r.Bytes(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, kMagic) || !r.U16(version) ||
      version != kVersion || !r.U16(topics) || topics > kMaxHelpTopics || !Text16(r, &file.title))
    return false;
  for (uint16_t i = 0; i < topics; ++i) {
    HelpTopic t;
    uint16_t contexts = 0, keywords = 0;
    uint32_t length = 0;
    if (!r.U16(contexts) || contexts > kMaxHelpKeywords) return false;
    // Resizing after the limit check keeps a bad count from allocating more than 64 entries.
    t.contexts.resize(contexts);
    for (uint32_t& c : t.contexts)
      if (!r.U32(c)) return false;
    if (!r.U16(keywords) || keywords > kMaxHelpKeywords) return false;
    t.keywords.resize(keywords);
    for (std::string& k : t.keywords)
      if (!Text16(r, &k)) return false;
    if (!Text16(r, &t.title) || !r.U32(length) || length > kMaxHelpTopicText || !Text(r, length, &t.text)) return false;
    file.topics.push_back(std::move(t));
  }
  if (r.Remaining() != 0) return false;  // nothing may follow the last topic
  *out = std::move(file);
  return true;
}

bool LoadHelpFile(const std::string& hostPath, HelpFile* out) {
  constexpr size_t kMaxFile = 16u << 20;
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  // The loop may pass the limit by up to one buffer before it stops; the size test after it then
  // refuses the file instead of parsing a cut one.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= kMaxFile) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes.size() <= kMaxFile && ReadHelpFile(bytes.data(), bytes.size(), out);
}

// Topics are searched in file order, so the first one wins when two carry the same number.
const HelpTopic* TopicByContext(const HelpFile& file, uint32_t context) {
  for (const HelpTopic& t : file.topics)
    if (std::find(t.contexts.begin(), t.contexts.end(), context) != t.contexts.end()) return &t;
  return nullptr;
}

const HelpTopic* TopicByKeyword(const HelpFile& file, std::string_view keyword) {
  for (const HelpTopic& t : file.topics)
    for (const std::string& k : t.keywords)
      if (core::EqualNoCase(k, keyword)) return &t;
  return nullptr;
}

std::vector<IndexEntry> HelpIndex(const HelpFile& file) {
  std::vector<IndexEntry> index;
  for (size_t i = 0; i < file.topics.size(); ++i)
    for (const std::string& k : file.topics[i].keywords) index.push_back({k, i});
  // A stable sort keeps topic order among equal keywords: "Print" in topic 2 stays ahead of
  // "print" in topic 5, and both entries remain.
  std::stable_sort(index.begin(), index.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return core::CompareNoCase(a.keyword, b.keyword) < 0; });
  return index;
}

}  // namespace plat::shell
