#pragma once
// Reader of the settings-file syntax: sections "[name]" and "key = value" lines.
#include <cstdint>
#include <string>

#include "monitor/lib/helpers/streams.h"

namespace umx {

class ConfigSource {
 public:
  virtual ~ConfigSource() = default;
  virtual int Status() const = 0;
  virtual int FindSection(const std::string& name) = 0;
  virtual int ReadText(char* out, uint32_t size, const std::string& key) = 0;
  virtual int ReadNextText(char* out, uint32_t size, const std::string& key) = 0;
  virtual int ReadDec(uint32_t* out, const std::string& key) = 0;
  virtual int ReadNextDec(uint32_t* out, const std::string& key) = 0;
  virtual int ReadHex(uint32_t* out, const std::string& key) = 0;
  virtual int ReadNextHex(uint32_t* out, const std::string& key) = 0;
  virtual int SetFilters(ByteFilter read, ByteFilter write) = 0;
};

class IniReader : public ConfigSource {
 public:
  explicit IniReader(const std::string& dosPath);
  int Status() const override { return text_.Status(); }
  int FindSection(const std::string& name) override;
  int ReadText(char* out, uint32_t size, const std::string& key) override { return ReadValue(out, size, key, true); }
  int ReadNextText(char* out, uint32_t size, const std::string& key) override {
    return ReadValue(out, size, key, false);
  }
  int ReadDec(uint32_t* out, const std::string& key) override { return ReadNumber(out, key, false, true); }
  int ReadNextDec(uint32_t* out, const std::string& key) override { return ReadNumber(out, key, false, false); }
  int ReadHex(uint32_t* out, const std::string& key) override { return ReadNumber(out, key, true, true); }
  int ReadNextHex(uint32_t* out, const std::string& key) override { return ReadNumber(out, key, true, false); }
  int SetFilters(ByteFilter read, ByteFilter write) override { return text_.SetFilters(read, write); }

  // Left and right of the first ',' in text, both trimmed and non-empty.
  static int SplitComma(char* left, char* right, uint32_t size, const std::string& text);
  // The name of a header line: the first non-blank character '[' and a ']' behind it.
  static bool SectionName(const std::string& line, std::string* name);
  static bool IsComment(const std::string& line);
  // What the reader takes from one line of a section: true for a key and value line.
  static bool KeyValueLine(const std::string& line, std::string* key, std::string* value);
  // A key's value (any key when key is empty), from the section's start or the next line on.
  int ReadValue(char* out, uint32_t size, const std::string& key, bool fromStart);
  int ReadNumber(uint32_t* out, const std::string& key, bool hex, bool fromStart);

 private:
  TextStream text_;
  int section_ = -1;  // 0 once a section was found
  int64_t sectionStart_ = 0;
  bool finished_ = false;
};

// A reader positioned on one section; status -1 when the file or the section is missing.
class CfgSection {
 public:
  CfgSection(const std::string& dosPath, const std::string& section, ByteFilter readFilter = nullptr);
  virtual ~CfgSection() = default;
  virtual int Status() const { return status_; }
  virtual int ReadText(char* out, uint32_t size, const std::string& key) { return ini_.ReadText(out, size, key); }
  // The next line's value split at its first ','.
  virtual int ReadNextSplit(char* left, char* right, uint32_t size, const std::string& key);
  virtual int ReadNextText(char* out, uint32_t size, const std::string& key) {
    return ini_.ReadNextText(out, size, key);
  }
  virtual int ReadHex(uint32_t* out, const std::string& key) { return ini_.ReadHex(out, key); }

 private:
  IniReader ini_;
  int status_ = -1;
};

}  // namespace umx
