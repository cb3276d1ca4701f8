#include "platform/proc/unpackers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/ascii.h"
#include "platform/ini/ini.h"
#include "platform/proc/dos_paths.h"
#include "platform/root/root.h"

namespace plat::proc {
namespace {

struct Default {
  const char* dosName;
  const char* hostProgram;
};
constexpr Default kDefaults[] = {{"arj", "arj"}, {"pkunzip", "unzip"}, {"lha", "lha"},
                                 {"arc", "arc"}, {"arce", "arc"},      {"zoo", "zoo"}};

// "PKUNZIP.EXE" and "pkunzip" are the key "pkunzip"; a word with a folder has none.
std::string KeyOf(std::string_view dosName) {
  if (dosName.empty() || dosName.find_first_of("\\/:") != std::string_view::npos) return {};
  std::string key = core::LowerCased(dosName);
  for (const char* ext : {".exe", ".com"}) {
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ext) == 0) key.resize(key.size() - 4);
  }
  return key;
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// True when the program lies in the folder or below it (a folder that is not there holds
// nothing; the root holds everything).
bool Inside(const std::string& realProgram, const std::string& folder) {
  if (folder.empty()) return false;
  std::string real = RealPath(folder);
  if (real.empty()) return false;
  if (real == "/") return true;
  return realProgram.size() > real.size() && realProgram.compare(0, real.size(), real) == 0 &&
         realProgram[real.size()] == '/';
}

// The real path of an executable regular file outside the excluded folder, else empty.
std::string Acceptable(const std::string& candidate, const std::string& excluded) {
  std::string real = RealPath(candidate);
  struct stat st;
  if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(real.c_str(), X_OK) != 0)
    return {};
  return Inside(real, excluded) ? std::string() : real;
}

// Only the names whose command lines are translated below can stand for a host program.
std::string HostProgramOf(const std::string& key, const std::string& excluded) {
  const Default* known = nullptr;
  for (const Default& d : kDefaults)
    if (key == d.dosName) known = &d;
  if (!known) return {};
  const std::string ini = root::HostPath("system.ini");
  const std::string value =
      ini::HasKey(ini, "Unpackers", key) ? ini::GetString(ini, "Unpackers", key) : std::string(known->hostProgram);
  if (value.empty()) return {};
  if (value.find('/') != std::string::npos) return value[0] == '/' ? Acceptable(value, excluded) : std::string();
  const char* path = getenv("PATH");
  if (!path) return {};
  std::string p = path;
  for (size_t i = 0; i <= p.size();) {
    size_t j = p.find(':', i);
    if (j == std::string::npos) j = p.size();
    std::string folder = p.substr(i, j - i);
    i = j + 1;
    if (folder.empty() || folder[0] != '/') continue;  // relative entries follow the current directory
    std::string found = Acceptable(folder + "/" + value, excluded);
    if (!found.empty()) return found;
  }
  return {};
}

bool IsSwitch(const std::string& word) { return !word.empty() && (word[0] == '/' || word[0] == '-'); }

// Archive and masks after the words already taken; false when there is no archive, it maps to
// no host file name, or a mask could pass for a host switch.
bool ArchiveAndMasks(const std::vector<std::string>& words, size_t from, std::string* archive,
                     std::vector<std::string>* masks, std::vector<std::string>* switches) {
  for (size_t i = from; i < words.size(); ++i) {
    if (archive->empty()) {
      if (IsSwitch(words[i])) {
        switches->push_back(core::UpperCased(words[i]));
        continue;
      }
      *archive = dos::ToHost(words[i]);
      if (archive->empty()) return false;
    } else if (IsSwitch(words[i])) {
      switches->push_back(core::UpperCased(words[i]));
    } else {
      masks->push_back(words[i]);
    }
  }
  return !archive->empty();
}

// Host programs that match names with their letter case: each mask as written, in upper and in
// lower case, so that members of either case come out as the DOS program's would.
void AppendCaseMasks(const std::vector<std::string>& masks, std::vector<std::string>* argv) {
  for (const std::string& m : masks) {
    std::vector<std::string> forms;
    for (std::string form : {m, core::UpperCased(m), core::LowerCased(m)})
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    argv->insert(argv->end(), forms.begin(), forms.end());
  }
}

bool HasSwitch(const std::vector<std::string>& switches, const char* s) {
  for (const std::string& w : switches)
    if (w.size() == 2 && w[1] == s[0]) return true;
  return false;
}

// The command word of arj, lha, arc and zoo: only extraction ("e", or "x") is run.
bool ExtractCommand(const std::vector<std::string>& words, char* letter) {
  if (words.size() < 2 || words[1].empty()) return false;
  char c = core::LowerCased(words[1].substr(0, 1))[0];
  if (c != 'e' && c != 'x') return false;
  *letter = c;
  return true;
}

}  // namespace

std::string FindUnpacker(std::string_view dosName, const std::string& excludedHostFolder) {
  std::string key = KeyOf(dosName);
  return key.empty() ? std::string() : HostProgramOf(key, excludedHostFolder);
}

bool TranslateUnpackerCommand(const std::vector<std::string>& dosWords, const std::string& excludedHostFolder,
                              std::vector<std::string>* hostArgv) {
  hostArgv->clear();
  if (dosWords.empty()) return false;
  const std::string key = KeyOf(dosWords[0]);
  const std::string program = key.empty() ? std::string() : HostProgramOf(key, excludedHostFolder);
  if (program.empty()) return false;
  std::string archive;
  std::vector<std::string> masks, switches;
  std::vector<std::string>& argv = *hostArgv;
  argv.push_back(program);
  char letter = 0;
  if (key == "pkunzip") {
    if (!ArchiveAndMasks(dosWords, 1, &archive, &masks, &switches)) return false;
    // -C: the masks match without regard to case, as on DOS; never a question on the console.
    argv.insert(argv.end(), {"-C", HasSwitch(switches, "O") ? "-o" : "-n", archive});
    argv.insert(argv.end(), masks.begin(), masks.end());
  } else if (key == "arj") {
    if (!ExtractCommand(dosWords, &letter) || !ArchiveAndMasks(dosWords, 2, &archive, &masks, &switches)) return false;
    argv.insert(argv.end(), {std::string(1, letter), "-y", archive});  // -y: yes to every question
    AppendCaseMasks(masks, &argv);
  } else if (key == "lha") {
    if (!ExtractCommand(dosWords, &letter) || !ArchiveAndMasks(dosWords, 2, &archive, &masks, &switches)) return false;
    argv.insert(argv.end(), {std::string(1, letter) + "f", archive});  // f: overwrite without asking
    AppendCaseMasks(masks, &argv);
  } else if (key == "arc" || key == "arce") {
    // arce has no command word: "arce ARCHIVE /Q /5 masks".
    if (key == "arc" && !ExtractCommand(dosWords, &letter)) return false;
    if (!ArchiveAndMasks(dosWords, key == "arc" ? 2 : 1, &archive, &masks, &switches)) return false;
    argv.insert(argv.end(), {"ewo", archive});  // w: no warnings, o: overwrite
    AppendCaseMasks(masks, &argv);
  } else {  // zoo
    if (!ExtractCommand(dosWords, &letter) || !ArchiveAndMasks(dosWords, 2, &archive, &masks, &switches)) return false;
    argv.insert(argv.end(), {"e", archive});
    AppendCaseMasks(masks, &argv);
  }
  return true;
}

bool UnpackerSucceeded(std::string_view dosName, int exitCode) {
  if (exitCode == 0) return true;
  const std::string key = KeyOf(dosName);
  if (key == "pkunzip") return exitCode == 1 || exitCode == 11;  // warnings; no member matched
  if (key == "arj") return exitCode == 1;                        // warnings, no member matched
  return false;
}

}  // namespace plat::proc
