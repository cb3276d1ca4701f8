#pragma once
// The alert template QTX.MSG: switch lines that force scanner options, and alert texts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/msg/qtxmsg.h"

namespace alerts::msg {

// Result bits of a read.
enum : int32_t { kReadValue = 1, kReadText = 2 };

// The nine strings, in this order.
enum TemplateString {
  kReportName,
  kMoveDirectory,
  kTitle,
  kTextInRam,
  kTextCInRam,
  kTextInBs,
  kTextInFile,
  kTextInArch,
  kTextGeneral,
  kTemplateStringCount,
};

constexpr size_t kMaxTemplateLine = 99;

struct TemplateState {
  bool error = false;
  int32_t resultBits = 0;
  uint32_t switches = 0;
  std::optional<std::string> strings[kTemplateStringCount];
  int target = kTextGeneral;  // where text lines go

  void Clear() { *this = TemplateState(); }
};

// Splits the bytes of a template into lines (ended by CR, LF or both; at most 99 characters,
// longer ones continue as further lines) and hands each to the line handling. Feed the file in
// pieces of any size, then call Finish.
class TemplateReader {
 public:
  explicit TemplateReader(TemplateState* state) : state_(state) {}
  void Feed(const char* data, size_t size);
  void Finish();

 private:
  void EndLine();
  TemplateState* state_;
  char line_[kMaxTemplateLine];
  size_t length_ = 0;
};

// One line of the template, ends removed.
void HandleTemplateLine(TemplateState* state, std::string_view line);

}  // namespace alerts::msg
