/*
 * Serves the registry calls from one hive file per root key. Under a process-wide lock a key
 * handle is resolved to a root, a path and rights, and the path is then looked up in the tree as
 * it stands at that moment; handles hold no node, so a tree read anew does not break them. Reads
 * and changes each run a small function on the node found, and changes do so inside
 * HiveFile::Change, which saves the result. Injected failures are asked for before the lock is
 * taken, and notices of damaged files are passed on after it is released.
 */
#include "platform/registry/registry.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/registry/faults.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/tree.h"
#include "platform/root/root.h"

namespace plat::registry {
namespace {

using detail::HiveFile;
using detail::Node;
using detail::Value;

struct RootInfo {
  Key key;
  std::string_view name;
  const char* file;  // below the system root
};

// Each root has a file of its own. HKEY_CLASSES_ROOT and HKEY_CURRENT_USER are not views into
// other roots here, so a value set under one root does not appear under another.
constexpr RootInfo kRoots[] = {
    {kClassesRoot, "HKEY_CLASSES_ROOT", "registry/HKCR.reg"},
    {kCurrentUser, "HKEY_CURRENT_USER", "registry/HKCU.reg"},
    {kLocalMachine, "HKEY_LOCAL_MACHINE", "registry/HKLM.reg"},
    {kUsers, "HKEY_USERS", "registry/HKU.reg"},
    {kCurrentConfig, "HKEY_CURRENT_CONFIG", "registry/HKCC.reg"},
};

const RootInfo* FindRoot(Key key) {
  for (const RootInfo& r : kRoots) {
    if (r.key == key) return &r;
  }
  return nullptr;
}

// An open key: where it is (the path as the caller named it) and what it may do.
struct OpenKeyRecord {
  Key root;
  std::vector<std::string> path;
  uint32_t access;
};

std::mutex g_mutex;  // guards everything below and the hives
std::map<Key, OpenKeyRecord> g_open;
// Entries are never erased, so a HiveFile pointer taken from here stays good for the life of the
// process.
std::map<std::string, std::unique_ptr<HiveFile>> g_hives;  // by host path, so a new root starts afresh

void ReportOnStandardError(const std::string& message) { fprintf(stderr, "ulbrek: %s\n", message.c_str()); }
// Atomic because CallLock reads it after g_mutex has been released, when another thread may be
// setting it.
std::atomic<DamageReporter> g_reporter{nullptr};

// The registry lock for one call. On leaving it tells of the damaged hive files the call came
// upon, once the lock is released, so that the reporter may show a window or use the registry.
class CallLock {
 public:
  CallLock() : lock_(g_mutex) {}
  ~CallLock() {
    // The notices are collected while the lock still guards g_hives. A reporter called before the
    // unlock would deadlock as soon as it used the registry, since g_mutex is not recursive.
    std::vector<std::string> notices;
    for (auto& entry : g_hives) {
      if (std::string n = entry.second->TakeNotice(); !n.empty()) notices.push_back(std::move(n));
    }
    lock_.unlock();
    for (const std::string& n : notices) {
      ReportOnStandardError(n);
      if (DamageReporter r = g_reporter.load()) r(n);
    }
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

// Reduces a requested access mask to the low 16 bits, which are what the calls test. For example,
// 0xC0000000 yields the low bits of kRead and kWrite together. Higher bits that are not generic
// ones are dropped.
uint32_t Rights(uint32_t access) {
  uint32_t rights = access & 0xFFFF;
  if (access & 0x80000000) rights |= kRead & 0xFFFF;      // generic read
  if (access & 0x40000000) rights |= kWrite & 0xFFFF;     // generic write
  if (access & 0x20000000) rights |= kRead & 0xFFFF;      // generic execute
  // The mask holds two bits, 0x10000000 and 0x02000000, and either one is enough.
  if (access & 0x12000000) rights |= kAllAccess & 0xFFFF; // generic all, maximum allowed
  return rights;
}

// A key handle resolved against the current state of its hive.
struct Place {
  int32_t rc = kOk;
  HiveFile* hive = nullptr;
  Key root = 0;
  std::vector<std::string> path;
  uint32_t rights = 0;
};

// The caller must hold g_mutex and keep it while it uses the result. A predefined root needs no
// entry in g_open and has every right.
Place Resolve(Key key) {
  Place p;
  if (FindRoot(key)) {
    p.root = key;
    p.rights = 0xFFFF;
  } else {
    auto it = g_open.find(key);
    if (it == g_open.end()) {
      p.rc = kInvalidHandle;
      return p;
    }
    p.root = it->second.root;
    p.path = it->second.path;
    p.rights = Rights(it->second.access);
  }
  // Never null: root is either the key just found or comes from a record that OpenOrCreate made
  // out of an earlier resolved Place.
  const RootInfo* r = FindRoot(p.root);
  // The host path is worked out on each call, so after a change of the system root even handles
  // already open lead to the hive under the new one.
  std::string file = plat::root::HostPath(r->file);
  auto& hive = g_hives[file];
  if (!hive) hive = std::make_unique<HiveFile>(file, std::string(r->name));
  p.hive = hive.get();
  return p;
}

// An empty path gives top itself, which is how a root key is reached.
Node* Walk(Node& top, const std::vector<std::string>& path) {
  Node* n = &top;
  for (const std::string& part : path) {
    n = n->Child(part);
    if (!n) return nullptr;
  }
  return n;
}

// The key's node in the current tree, or null with rc kKeyDeleted.
Node* NodeOf(Node& top, const Place& p, int32_t* rc) {
  Node* n = Walk(top, p.path);
  if (!n) *rc = kKeyDeleted;
  return n;
}

bool ValidName(std::string_view name) {
  // The length 3 is needed because the list begins with NUL and would otherwise be taken as empty.
  // The three characters are refused because Escape does not encode them and the hive text is read
  // line by line.
  return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// Needs g_mutex held. With 1 and 3 open the result is 2, so the number of a closed handle is soon
// given out again.
Key NewHandleLocked(OpenKeyRecord record) {
  Key k = 1;
  while (g_open.count(k)) ++k;  // the smallest free number
  g_open[k] = std::move(record);
  return k;
}

// Without data this only tells the size. With data, *size is the room on entry and the size needed
// on return, even when the room was too small: a 4-byte value and a room of 2 give kMoreData,
// *size 4 and nothing copied.
int32_t CopyData(const std::vector<uint8_t>& bytes, void* data, uint32_t* size) {
  if (data && !size) return kInvalidParameter;
  uint32_t need = static_cast<uint32_t>(bytes.size());
  if (!data) {
    if (size) *size = need;
    return kOk;
  }
  uint32_t room = *size;
  *size = need;
  if (room < need) return kMoreData;
  // An empty vector may have a null data(), which memcpy must not be given.
  if (need) memcpy(data, bytes.data(), need);
  return kOk;
}

int32_t CopyName(const std::string& name, char* out, uint32_t* size) {
  if (!out || !size) return kInvalidParameter;
  // The size counts the NUL on entry but not on return: "abc" needs 4 and reports 3. Unlike in
  // CopyData, *size is left alone when the room is too small.
  if (*size < name.size() + 1) return kMoreData;
  memcpy(out, name.c_str(), name.size() + 1);
  *size = static_cast<uint32_t>(name.size());
  return kOk;
}

int32_t OpenOrCreate(Key parent, std::string_view path, uint32_t access, Key* key, Disposition* disposition,
                     bool create) {
  if (!key) return kInvalidParameter;
  if (int32_t f = detail::TakeInjectedFailure(create ? Operation::kCreate : Operation::kOpen)) return f;
  CallLock l;
  Place p = Resolve(parent);
  if (p.rc != kOk) return p.rc;
  std::vector<std::string> parts = detail::SplitPath(path);
  for (const std::string& part : parts) {
    // Checked before the hive is touched, so a bad part never leaves a half-made path.
    if (!ValidName(part)) return kInvalidParameter;
  }
  std::vector<std::string> full = p.path;
  full.insert(full.end(), parts.begin(), parts.end());
  bool created = false;
  int32_t rc;
  if (create) {
    // Looking and adding happen inside one Change, under the file lock, so another process using
    // that lock cannot create the same key in between.
    rc = p.hive->Change([&](Node& top, bool* changed) {
      int32_t r = kOk;
      Node* n = NodeOf(top, p, &r);
      if (!n) return r;
      Node* existing = Walk(*n, parts);
      // An existing key needs no right to create, and as changed stays false the file is not
      // rewritten.
      if (existing) return kOk;
      if (!(p.rights & kCreateSubKey)) return kAccessDenied;
      for (const std::string& part : parts) n = &n->AddChild(part);
      created = *changed = true;
      return kOk;
    });
  } else {
    rc = kOk;
    // The access asked for is not checked here but only recorded; later calls on the new handle
    // are measured against it. An empty path gives a second handle to the parent itself.
    Node* n = NodeOf(p.hive->Current(), p, &rc);
    if (n && !Walk(*n, parts)) rc = kNotFound;
  }
  // A failed save ends here, so a key that was not stored gets no handle and *key keeps its value.
  if (rc != kOk) return rc;
  *key = NewHandleLocked({p.root, std::move(full), access});
  if (disposition) *disposition = created ? kCreatedNewKey : kOpenedExistingKey;
  return kOk;
}

// Runs a read of the key's node; rights are checked first.
template <class F>
int32_t ReadKey(Key key, Operation op, uint32_t needed, F read) {
  if (int32_t f = detail::TakeInjectedFailure(op)) return f;
  CallLock l;
  Place p = Resolve(key);
  if (p.rc != kOk) return p.rc;
  // Every bit of needed must be there, not just one of them.
  if ((p.rights & needed) != needed) return kAccessDenied;
  int32_t rc = kOk;
  Node* n = NodeOf(p.hive->Current(), p, &rc);
  return n ? read(*n) : rc;
}

// Runs a change of the key's node under the hive's file lock.
template <class F>
int32_t ChangeKey(Key key, Operation op, uint32_t needed, F change) {
  if (int32_t f = detail::TakeInjectedFailure(op)) return f;
  CallLock l;
  Place p = Resolve(key);
  if (p.rc != kOk) return p.rc;
  if ((p.rights & needed) != needed) return kAccessDenied;
  return p.hive->Change([&](Node& top, bool* changed) {
    int32_t rc = kOk;
    Node* n = NodeOf(top, p, &rc);
    return n ? change(*n, changed) : rc;
  });
}

int32_t RemoveKey(Key parent, std::string_view path, bool tree) {
  std::vector<std::string> parts = detail::SplitPath(path);
  // An empty path would mean the parent itself, which has no owner here to remove it from.
  if (parts.empty()) return kInvalidParameter;
  std::string last = parts.back();
  parts.pop_back();
  // The 0 asks for no right on the parent handle.
  return ChangeKey(parent, Operation::kDeleteKey, 0, [&](Node& n, bool* changed) {
    Node* owner = Walk(n, parts);
    Node* victim = owner ? owner->Child(last) : nullptr;
    if (!victim) return kNotFound;
    // A key with subkeys goes only when the caller asked for the whole tree; its values do not
    // stand in the way.
    if (!tree && !victim->children.empty()) return kAccessDenied;
    owner->RemoveChild(last);
    *changed = true;
    return kOk;
  });
}

}  // namespace

Key RootByName(std::string_view name) {
  for (const RootInfo& r : kRoots) {
    if (core::EqualNoCase(r.name, name)) return r.key;
  }
  return 0;
}

// Gives an empty name for a handle that was opened, even one on a root, as only the predefined
// keys are looked up.
std::string_view RootName(Key root) {
  const RootInfo* r = FindRoot(root);
  return r ? r->name : std::string_view();
}

// With null, damage is told on standard error alone.
void SetDamageReporter(DamageReporter reporter) { g_reporter.store(reporter); }

int32_t CreateKey(Key parent, std::string_view path, uint32_t access, Key* key, Disposition* disposition) {
  return OpenOrCreate(parent, path, access, key, disposition, true);
}

int32_t OpenKey(Key parent, std::string_view path, uint32_t access, Key* key) {
  return OpenOrCreate(parent, path, access, key, nullptr, false);
}

int32_t CloseKey(Key key) {
  if (int32_t f = detail::TakeInjectedFailure(Operation::kClose)) return f;
  // The predefined roots are not in g_open, so closing one succeeds and changes nothing.
  if (FindRoot(key)) return kOk;
  // A plain lock is enough, since no hive is read here and so no notice can arise.
  std::lock_guard<std::mutex> l(g_mutex);
  return g_open.erase(key) ? kOk : kInvalidHandle;
}

// Returns the mask as it was asked for, generic bits included, not the reduced form that Rights
// gives. An unknown handle gives 0.
uint32_t AccessOf(Key key) {
  if (FindRoot(key)) return kAllAccess;
  std::lock_guard<std::mutex> l(g_mutex);
  auto it = g_open.find(key);
  return it == g_open.end() ? 0 : it->second.access;
}

int32_t QueryValue(Key key, std::string_view name, uint32_t* type, void* data, uint32_t* size) {
  return ReadKey(key, Operation::kQuery, kQueryValue, [&](Node& n) {
    Value* v = n.FindValue(name);
    if (!v) return kNotFound;
    // The type is set before the data is copied, so the caller gets it even when the result is
    // kMoreData.
    if (type) *type = v->type;
    return CopyData(v->data, data, size);
  });
}

// Gives the whole value in one call. With QueryValue a caller asks for the size and then for the
// data, and the value may change between the two.
int32_t ReadValue(Key key, std::string_view name, uint32_t* type, std::vector<uint8_t>* data) {
  return ReadKey(key, Operation::kQuery, kQueryValue, [&](Node& n) {
    Value* v = n.FindValue(name);
    if (!v) return kNotFound;
    if (type) *type = v->type;
    if (data) *data = v->data;
    return kOk;
  });
}

int32_t SetValue(Key key, std::string_view name, uint32_t type, const void* data, uint32_t size) {
  // Null data is accepted with size 0 and stores an empty value.
  if ((!data && size) || !ValidName(name)) return kInvalidParameter;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  return ChangeKey(key, Operation::kSet, kSetValue, [&](Node& n, bool* changed) {
    n.SetValue(name, type, std::vector<uint8_t>(bytes, bytes + size));
    *changed = true;
    return kOk;
  });
}

int32_t SetString(Key key, std::string_view name, std::string_view text) {
  std::string withNul(text);
  // The copy guarantees a NUL after the text, which a string_view does not, and the + 1 stores it:
  // "ab" is saved as 3 bytes.
  return SetValue(key, name, kTypeString, withNul.c_str(), static_cast<uint32_t>(withNul.size() + 1));
}

int32_t SetDword(Key key, std::string_view name, uint32_t value) {
  // Lowest byte first whatever the host's own order, as FormatValue expects when it writes dword:
  // 0x2a becomes 2a 00 00 00.
  uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                   static_cast<uint8_t>(value >> 24)};
  return SetValue(key, name, kTypeDword, le, 4);
}

int32_t DeleteValue(Key key, std::string_view name) {
  return ChangeKey(key, Operation::kDeleteValue, kSetValue, [&](Node& n, bool* changed) {
    // A missing value returns before changed is set, so the file is not rewritten.
    if (!n.RemoveValue(name)) return kNotFound;
    *changed = true;
    return kOk;
  });
}

int32_t DeleteKey(Key parent, std::string_view path) { return RemoveKey(parent, path, false); }
int32_t DeleteTree(Key parent, std::string_view path) { return RemoveKey(parent, path, true); }

int32_t EnumKey(Key key, uint32_t index, char* name, uint32_t* nameSize) {
  return ReadKey(key, Operation::kEnum, kEnumerateSubKeys, [&](Node& n) {
    // The index is a position in the tree of this moment, so a key added or removed between two
    // calls can shift the ones that follow.
    if (index >= n.children.size()) return kNoMoreItems;
    return CopyName(n.children[index]->name, name, nameSize);
  });
}

int32_t EnumKey(Key key, uint32_t index, std::string* name) {
  return ReadKey(key, Operation::kEnum, kEnumerateSubKeys, [&](Node& n) {
    if (index >= n.children.size()) return kNoMoreItems;
    if (name) *name = n.children[index]->name;
    return kOk;
  });
}

int32_t EnumValue(Key key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, void* data,
                  uint32_t* dataSize) {
  return ReadKey(key, Operation::kEnum, kQueryValue, [&](Node& n) {
    if (index >= n.values.size()) return kNoMoreItems;
    const Value& v = n.values[index];
    // The name buffer is required even by a caller who wants only the data, as CopyName refuses
    // null. If the name does not fit, type and data are left untouched; if only the data does not
    // fit, name and type have already been written.
    int32_t rc = CopyName(v.name, name, nameSize);
    if (rc != kOk) return rc;
    if (type) *type = v.type;
    return CopyData(v.data, data, dataSize);
  });
}

int32_t EnumValue(Key key, uint32_t index, std::string* name, uint32_t* type, std::vector<uint8_t>* data) {
  return ReadKey(key, Operation::kEnum, kQueryValue, [&](Node& n) {
    if (index >= n.values.size()) return kNoMoreItems;
    const Value& v = n.values[index];
    if (name) *name = v.name;
    if (type) *type = v.type;
    if (data) *data = v.data;
    return kOk;
  });
}

int32_t QueryKeyInfo(Key key, KeyInfo* info) {
  if (!info) return kInvalidParameter;
  return ReadKey(key, Operation::kQuery, kQueryValue, [&](Node& n) {
    *info = KeyInfo{};
    info->subKeys = static_cast<uint32_t>(n.children.size());
    info->values = static_cast<uint32_t>(n.values.size());
    for (const auto& c : n.children) {
      // Name lengths are in bytes without the NUL, so a buffer for EnumKey needs maxSubKeyLength +
      // 1. maxValueLength below is the stored size and includes any NUL a string was saved with.
      info->maxSubKeyLength = std::max(info->maxSubKeyLength, static_cast<uint32_t>(c->name.size()));
    }
    for (const Value& v : n.values) {
      info->maxValueNameLength = std::max(info->maxValueNameLength, static_cast<uint32_t>(v.name.size()));
      info->maxValueLength = std::max(info->maxValueLength, static_cast<uint32_t>(v.data.size()));
    }
    return kOk;
  });
}

}  // namespace plat::registry
