#pragma once
// The registry: hives kept as REGEDIT4 text under the system root (registry/HKLM.reg,
// registry/HKCU.reg, and one file for each further root that is used). Every change is saved at
// once, atomically and under a file lock, and every call first re-reads a hive that another
// process has changed. Key and value names are compared without regard to letter case and kept
// as written. Result codes, value types, access rights and root keys have the numbers that
// programs and .REG files use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::registry {

// A key handle: one of the roots below, or a small number (never 0) from CreateKey/OpenKey.
using Key = uint32_t;

constexpr Key kClassesRoot = 0x80000000;
constexpr Key kCurrentUser = 0x80000001;
constexpr Key kLocalMachine = 0x80000002;
constexpr Key kUsers = 0x80000003;
constexpr Key kCurrentConfig = 0x80000005;

// Result codes.
constexpr int32_t kOk = 0;
constexpr int32_t kNotFound = 2;
constexpr int32_t kAccessDenied = 5;
constexpr int32_t kInvalidHandle = 6;
constexpr int32_t kInvalidParameter = 87;
constexpr int32_t kMoreData = 234;
constexpr int32_t kNoMoreItems = 259;
constexpr int32_t kIoFailed = 1016;
constexpr int32_t kKeyDeleted = 1018;

// Value types.
constexpr uint32_t kTypeNone = 0;
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeExpandString = 2;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr uint32_t kTypeMultiString = 7;

// Access rights.
constexpr uint32_t kQueryValue = 0x0001;
constexpr uint32_t kSetValue = 0x0002;
constexpr uint32_t kCreateSubKey = 0x0004;
constexpr uint32_t kEnumerateSubKeys = 0x0008;
constexpr uint32_t kNotify = 0x0010;
constexpr uint32_t kRead = 0x20019;
constexpr uint32_t kWrite = 0x20006;
constexpr uint32_t kAllAccess = 0xF003F;

enum Disposition : uint32_t { kCreatedNewKey = 1, kOpenedExistingKey = 2 };

// The root for "HKEY_LOCAL_MACHINE" and the like (any letter case), or 0.
Key RootByName(std::string_view name);
// "HKEY_LOCAL_MACHINE" for kLocalMachine and so on; empty for anything else.
std::string_view RootName(Key root);

// Opens path below parent, creating the keys that are missing; disposition says which.
int32_t CreateKey(Key parent, std::string_view path, uint32_t access, Key* key, Disposition* disposition = nullptr);
int32_t OpenKey(Key parent, std::string_view path, uint32_t access, Key* key);
int32_t CloseKey(Key key);
// The access rights a handle was opened with (0 for an unknown handle).
uint32_t AccessOf(Key key);

// Type, size and data of a value ("" is the default value). Without data only type and size
// are told; a buffer smaller than the value gets kMoreData and the size it needs.
int32_t QueryValue(Key key, std::string_view name, uint32_t* type, void* data, uint32_t* size);
int32_t ReadValue(Key key, std::string_view name, uint32_t* type, std::vector<uint8_t>* data);
int32_t SetValue(Key key, std::string_view name, uint32_t type, const void* data, uint32_t size);
// A string value with its terminating NUL; a DWORD value.
int32_t SetString(Key key, std::string_view name, std::string_view text);
int32_t SetDword(Key key, std::string_view name, uint32_t value);
int32_t DeleteValue(Key key, std::string_view name);

// Deletes a key that has no subkeys (kAccessDenied when it has some).
int32_t DeleteKey(Key parent, std::string_view path);
// Deletes a key with everything below it.
int32_t DeleteTree(Key parent, std::string_view path);

// The index-th subkey or value, in the order they were added; kNoMoreItems past the end.
// The name buffer's size counts its NUL on the way in and not on the way out; a buffer too
// small gets kMoreData. Data and size as in QueryValue.
int32_t EnumKey(Key key, uint32_t index, char* name, uint32_t* nameSize);
int32_t EnumValue(Key key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, void* data,
                  uint32_t* dataSize);
int32_t EnumKey(Key key, uint32_t index, std::string* name);
int32_t EnumValue(Key key, uint32_t index, std::string* name, uint32_t* type, std::vector<uint8_t>* data);

struct KeyInfo {
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLength = 0;
  uint32_t values = 0;
  uint32_t maxValueNameLength = 0;
  uint32_t maxValueLength = 0;
};
int32_t QueryKeyInfo(Key key, KeyInfo* info);

// A hive file that cannot be read whole (unreadable, not a regular file, too large, not REGEDIT4
// text, cut short) is never written over: it is renamed beside itself (HKCU.reg.damaged, then
// HKCU.reg.damaged-2, ...) and the registry goes on with an empty hive; when it cannot be
// renamed, the hive lives in memory only. Each such event is written to standard error and
// handed to the reporter, if one is set (window programs show it to the user), on the thread of
// the call that came upon it and outside the registry's lock.
using DamageReporter = void (*)(const std::string& message);
void SetDamageReporter(DamageReporter reporter);

// Failures for tests: the nth call (1 = the next) of an operation from now returns code and
// does nothing. $ULBREK_REGISTRY_FAIL sets the same for a whole process:
// "operation:nth:code[,...]", for example "create:1:5" or "any:3:2".
enum class Operation { kAny, kCreate, kOpen, kClose, kQuery, kSet, kDeleteValue, kDeleteKey, kEnum };
void InjectFailure(Operation operation, uint32_t nth, int32_t code);
void ClearInjectedFailures();

}  // namespace plat::registry
