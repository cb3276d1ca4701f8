#pragma once
// INI files with the behaviour programs of the suite expect of the profile functions: section
// and key names compared without regard to case (case kept when written), blanks around names
// and values ignored, a value in matching double quotes read without them, lines starting with
// ';' are comments, a missing file or section reads as empty. Writes keep every other line as it
// was (and the file's line ends); a new key goes after the last key of its section, a new
// section at the end of the file. Paths here are host paths.
#include <string>
#include <string_view>
#include <vector>

namespace plat::ini {

// The value, or def when the section or key is missing.
std::string GetString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view def = {});
bool HasKey(const std::string& file, std::string_view section, std::string_view key);
// Leading decimal digits of the value (an optional '-' first), else def.
long GetInt(const std::string& file, std::string_view section, std::string_view key, long def);
// Names in file order; duplicates of a section name are merged into the first.
std::vector<std::string> Sections(const std::string& file);
std::vector<std::string> Keys(const std::string& file, std::string_view section);

// Creates the file and the section as needed. False when the file cannot be written.
bool WriteString(const std::string& file, std::string_view section, std::string_view key, std::string_view value);
bool DeleteKey(const std::string& file, std::string_view section, std::string_view key);
bool DeleteSection(const std::string& file, std::string_view section);

// The same over text already in memory (for files read some other way).
class Document {
 public:
  void Parse(std::string_view text);
  std::string Text() const;
  const std::string* Find(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool Remove(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

 private:
  struct Line {
    std::string raw;      // the line as it stands, without its end
    int kind = 0;         // 0 other, 1 section header, 2 key line
    std::string name;     // section or key name, trimmed
    std::string value;    // key value, trimmed and unquoted
  };
  long SectionStart(std::string_view section) const;  // index of the header, -1 when missing
  size_t SectionEnd(size_t header) const;             // index past the section's last line
  std::vector<Line> lines_;
  std::string eol_ = "\r\n";
  bool finalEol_ = true;
};

}  // namespace plat::ini
