// SETREGISTRY, GETREGISTRY and CLEARREGISTRY over the platform registry.
#include <cstdio>
#include <vector>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/registry/registry.h"

namespace vorlun {
namespace {

namespace reg = plat::registry;

// Selects the operation in RegistryCommand, where any value other than set or get ends up in the
// clear branch.
enum RegistryMode { kRegistrySet = 1, kRegistryGet = 2, kRegistryClear = 3 };

// The roots a script may name; the classes root is not among them.
reg::Key ScriptRoot(const std::string& name) {
  // Compares with the platform's own root names, ignoring case. The 0 returned for an unknown name
  // is what RegistryCommand tests for.
  for (reg::Key root : {reg::kCurrentUser, reg::kUsers, reg::kCurrentConfig, reg::kLocalMachine})
    if (EqualNoCase(name, reg::RootName(root))) return root;
  return 0;
}

// A value as the script sees it: strings as stored, numbers in decimal, other data as hex bytes.
std::string ValueText(uint32_t type, const std::vector<uint8_t>& data) {
  // The bytes are stored lowest first: 10 27 00 00 in hex is 0x2710 and gives "10000". The top
  // byte is widened to unsigned before its shift, so values from 0x80000000 up do not overflow a
  // signed int. A number that is not 4 bytes long falls through to the hex form.
  if (type == reg::kTypeDword && data.size() == 4)
    return Fmt("%u", static_cast<unsigned>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24));
  if (type == reg::kTypeString || type == reg::kTypeExpandString || type == reg::kTypeMultiString) {
    std::string text(data.begin(), data.end());
    // Stops at the first NUL, so of a multi-string value the script gets only the first string.
    // Without a NUL, find returns npos and the whole text is kept.
    return text.substr(0, text.find('\0'));
  }
  std::string hex;
  // Only the first byte goes without a leading space: 0a ff 01. Empty data gives an empty text.
  for (uint8_t b : data) hex += Fmt(hex.empty() ? "%02x" : " %02x", b);
  return hex;
}

// Opens the key or creates it, then stores data as a string value.
int SetValue(reg::Key root, const std::string& rootName, const std::string& subkey, const std::string& name,
             const std::string& data, int lineNumber) {
  Verbose(Fmt("Setting '%s' '%s'", rootName.c_str(), name.c_str()));
  reg::Key key = 0;
  reg::Disposition disposition = reg::kOpenedExistingKey;
  if (reg::CreateKey(root, subkey, reg::kAllAccess, &key, &disposition) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot create registry key!", lineNumber));
    return 1;
  }
  if (disposition == reg::kCreatedNewKey) Verbose(Fmt("Key '%s' did not exist and was created.", subkey.c_str()));
  int result = 0;
  // With an empty name or empty data nothing is written; making sure the key exists is then the
  // whole job and counts as success.
  if (!name.empty() && !data.empty() && reg::SetString(key, name, data) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot set registry key!", lineNumber));
    result = 1;
  }
  reg::CloseKey(key);
  return result;
}

// Reads a value into a script variable. The key is only opened, for reading, so asking never
// creates it, and the variable is set only when both registry calls succeed.
int GetValue(reg::Key root, const std::string& rootName, const std::string& subkey, const std::string& name,
             const std::string& variable, int lineNumber) {
  Verbose(Fmt("Getting '%s' '%s'", rootName.c_str(), name.c_str()));
  reg::Key key = 0;
  if (reg::OpenKey(root, subkey, reg::kRead, &key) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot find registry key!", lineNumber));
    return 1;
  }
  uint32_t type = 0, size = 0;
  std::vector<uint8_t> data;
  int result = 0;
  // Queried without a buffer first, so that a value that cannot be found is reported differently
  // from one that cannot be read.
  if (reg::QueryValue(key, name, &type, nullptr, &size) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot find variable '%s' in key!", lineNumber, name.c_str()));
    result = 1;
  } else if (reg::ReadValue(key, name, &type, &data) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot get registry key value!", lineNumber));
    result = 1;
  } else {
    SetVariable(variable, ValueText(type, data));
  }
  reg::CloseKey(key);
  return result;
}

// Deletes a value when name is given, otherwise the key itself.
int ClearEntry(reg::Key root, const std::string& subkey, const std::string& name, int lineNumber) {
  std::string parent = subkey;
  std::string last;
  if (name.empty()) {
    // A key is deleted through its parent: "Software\Demo\Tool" opens "Software\Demo" and deletes
    // "Tool". A subkey without a backslash leaves parent empty, which stands for the root.
    size_t slash = subkey.rfind('\\');
    last = slash == std::string::npos ? subkey : subkey.substr(slash + 1);
    parent = slash == std::string::npos ? std::string() : subkey.substr(0, slash);
    Verbose(Fmt("Clearing subkey '%s'", last.c_str()));
  } else {
    Verbose(Fmt("Clearing value '%s'", name.c_str()));
  }
  reg::Key key = 0;
  if (reg::OpenKey(root, parent, reg::kAllAccess, &key) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot find registry key for delete!", lineNumber));
    return 1;
  }
  int result = 0;
  // last is filled only when name is empty, so the same test must choose between the two
  // deletions.
  if (name.empty() ? reg::DeleteKey(key, last) != reg::kOk : reg::DeleteValue(key, name) != reg::kOk) {
    ReportError(kMsgDetail, Fmt(name.empty() ? "Line %d: Cannot delete registry key!" : "Line %d: Cannot delete registry value!",
                       lineNumber));
    result = 1;
  }
  reg::CloseKey(key);
  return result;
}

}  // namespace

// Shared entry of the three commands: strips quotes, splits the key text and passes it on by mode.
// Returns 0 for success and 1 after a reported error. dataArgument is the text to store for set,
// the receiving variable's name for get, and unused for clear.
int RegistryCommand(int mode, const std::string& keyArgument, const std::string& nameArgument,
                    const std::string& dataArgument, int lineNumber) {
  const std::string keyText = StripQuotes(keyArgument);
  const std::string name = StripQuotes(nameArgument);
  const std::string data = StripQuotes(dataArgument);
  // Splits at the first backslash only: "ROOT\A\B" gives root "ROOT" and subkey "A\B". Without a
  // backslash the whole text is the root and the subkey is empty.
  size_t slash = keyText.find('\\');
  const std::string rootName = keyText.substr(0, slash);
  const std::string subkey = slash == std::string::npos ? std::string() : keyText.substr(slash + 1);
  reg::Key root = ScriptRoot(rootName);
  if (root == 0) {
    ReportError(kMsgDetail, Fmt("Line %d: Invalid registry key: '%s'!", lineNumber, rootName.c_str()));
    return 1;
  }
  int result = mode == kRegistrySet   ? SetValue(root, rootName, subkey, name, data, lineNumber)
               : mode == kRegistryGet ? GetValue(root, rootName, subkey, name, data, lineNumber)
                                      : ClearEntry(root, subkey, name, lineNumber);
  if (result == 0) Verbose("Registry operation completed OK.");
  return result;
}

LineResult CmdSetRegistry(Line& line) {
  std::string key, name, data;
  // Expansion stops at the first word that fails, before the registry is touched.
  if (!ExpandWord(line, 1, &key) || !ExpandWord(line, 2, &name) || !ExpandWord(line, 3, &data))
    return kLineMissingVariable;
  if (RegistryCommand(kRegistrySet, key, name, data, line.number) != 0)
    return CommandFailed(Fmt("Line %d: Setting registry '%s' failed!", line.number, name.c_str()));
  return kLineDone;
}

// Here the variable comes first, so key and name are words 2 and 3. Word 1 is passed unexpanded
// because it names the variable to fill, not its value.
LineResult CmdGetRegistry(Line& line) {
  std::string key, name;
  if (!ExpandWord(line, 2, &key) || !ExpandWord(line, 3, &name)) return kLineMissingVariable;
  if (RegistryCommand(kRegistryGet, key, name, line.Word(1), line.number) != 0)
    return CommandFailed(Fmt("Line %d: Getting registry '%s' failed!", line.number, name.c_str()));
  return kLineDone;
}

// An empty second word makes ClearEntry delete the whole key instead of one value.
LineResult CmdClearRegistry(Line& line) {
  std::string key, name;
  if (!ExpandWord(line, 1, &key) || !ExpandWord(line, 2, &name)) return kLineMissingVariable;
  if (RegistryCommand(kRegistryClear, key, name, "", line.number) != 0)
    return CommandFailed(Fmt("Line %d: Deleting registry key/value failed!", line.number));
  return kLineDone;
}

}  // namespace vorlun
