/*
 * Parses the template as a stream. TemplateReader collects bytes into line_ and passes each
 * finished line to HandleTemplateLine, which picks a handler by the first character after leading
 * blanks. The handlers share one TemplateState, whose target says which text receives plain lines.
 * An error is only recorded: it stays set while reading goes on.
 */
#include "alerts/msg/template_reader.h"

#include <cctype>

namespace alerts::msg {
namespace {

struct SwitchKey {
  const char* key;
  uint32_t bit;
};

// Compared in this order; the first key the line begins with decides.
constexpr SwitchKey kSwitchKeys[] = {
    {"@USR_MSG@=NO", kSwNoUserMessage},     {"@KEY_CNT@=NO", kSwNoContinue},
    {"@KEY_ABT@=NO", kSwNoAbort},           {"@KEY_DEL@=NO", kSwNoDelete},
    {"@KEY_MOV@=NO", kSwNoMove},            {"@REP_APP@=NO", kSwNoReportAppend},
    {"@REP_OVW@=NO", kSwNoReportOverwrite}, {"@REP_NEW@=NO", kSwNoReportNew},
    {"@REP_NOR@=NO", kSwNoReportNormal},    {"@REP_FIL@=YES", kSwReportFileYes},
    {"@REP_FIL@=NO", kSwReportFileNo},      {"@LOG_DIR@=YES", kSwLogDirectories},
    {"@LOG_FIL@=YES", kSwLogFiles},         {"@MOD_AUT@=NO", kSwNoAutoMode},
};

struct SectionKey {
  const char* key;
  int text;
};

constexpr SectionKey kSections[] = {
    {"#INRAM", kTextInRam}, {"#C_INRAM", kTextCInRam}, {"#INBS", kTextInBs},
    {"#INFILE", kTextInFile}, {"#INARCH", kTextInArch},
};

// A prefix match: whatever follows the key is ignored, so "@KEY_ABT@=NOT" counts as NO. A line
// shorter than the key never matches, since substr stops at its end.
bool Begins(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

void SwitchLine(TemplateState* s, std::string_view line) {
  for (const SwitchKey& k : kSwitchKeys) {
    if (Begins(line, k.key)) {
      s->switches |= k.bit;
      s->resultBits |= kReadValue;
      return;
    }
  }
  if (Begins(line, "@REP_NAM@=") || Begins(line, "@MOV_DIR@=")) {
    // Both keys differ at index 1, R against M. The value starts after the first '=', so later
    // ones belong to it.
    s->strings[line[1] == 'R' ? kReportName : kMoveDirectory] = std::string(line.substr(line.find('=') + 1));
    s->resultBits |= kReadValue;
    return;
  }
  if (Begins(line, "@HIVI@")) {
    // The title travels with the texts, so it counts as a text.
    s->strings[kTitle] = std::string(line.substr(6));
    s->resultBits |= kReadText;
    return;
  }
  s->error = true;
}

void SectionLine(TemplateState* s, std::string_view line) {
  for (const SectionKey& k : kSections) {
    if (Begins(line, k.key)) {
      // kTextGeneral doubles as "no section open". A nested section is refused and target stays,
      // so the following text still goes to the outer section.
      if (s->target != kTextGeneral) s->error = true;
      else s->target = k.text;
      return;
    }
  }
  if (Begins(line, "#END")) {
    if (s->target == kTextGeneral) s->error = true;
    s->target = kTextGeneral;
    return;
  }
  s->error = true;
}

void TextLine(TemplateState* s, std::string_view line) {
  std::optional<std::string>& text = s->strings[s->target];
  // The break goes between lines only, so a text never ends in one.
  if (text && !text->empty()) *text += "\r\n";
  if (!text) text.emplace();
  *text += line;
  s->resultBits |= kReadText;
}

}  // namespace

void HandleTemplateLine(TemplateState* state, std::string_view line) {
  while (!line.empty() && isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return;
  if (line.front() == '@') SwitchLine(state, line);
  else if (line.front() == '#') SectionLine(state, line);
  else TextLine(state, line);
}

void TemplateReader::Feed(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    char c = data[i];
    // CR LF ends a line twice; the second EndLine finds length_ 0 and does nothing.
    if (c == '\r' || c == '\n') {
      EndLine();
      continue;
    }
    line_[length_++] = c;
    // Flushing at 99 keeps the next write inside line_. The rest is then handled as a line of its
    // own.
    if (length_ == kMaxTemplateLine) EndLine();
  }
}

void TemplateReader::Finish() { EndLine(); }

void TemplateReader::EndLine() {
  if (length_) HandleTemplateLine(state_, std::string_view(line_, length_));
  length_ = 0;
}

}  // namespace alerts::msg
