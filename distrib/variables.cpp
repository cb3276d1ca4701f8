/*
 * Keeps the script's variables in a linked list whose names are in upper case, so lookups ignore
 * case. $ERROR is not in the list: setting and getting it go straight to the shared error flag.
 * Setting a variable replaces its value or appends a new entry.
 */
#include "distrib/variables.h"

#include <new>

#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"

namespace vorlun {
namespace {

struct ScriptVariable {
  std::string name;
  std::string value;
  ScriptVariable* next;
};

// The list owns its entries until FreeVariables deletes them.
ScriptVariable* g_first = nullptr;

ScriptVariable* Find(const std::string& upperName) {
  for (ScriptVariable* v = g_first; v; v = v->next) {
    if (v->name == upperName) return v;
  }
  return nullptr;
}

int StoreVariable(std::string_view name, std::string_view value);

}  // namespace

int SetVariable(std::string_view name, std::string_view value) {
  try {
    return StoreVariable(name, value);
  } catch (const std::bad_alloc&) {
    ReportError(kMsgOutOfMemory, "");  // the old value stays
    return kSetNoMemory;
  }
}

namespace {

int StoreVariable(std::string_view name, std::string_view value) {
  std::string upper = UpperCased(name);
  if (upper == "$ERROR") {
    std::string v = UpperCased(value);
    // The word may stand anywhere in the value, and TRUE is tested first. A value with neither
    // word leaves the flag alone.
    if (Contains(v, "TRUE")) {
      g_errorFlag = true;
    } else if (Contains(v, "FALSE")) {
      g_errorFlag = false;
    } else {
      return kSetRefused;
    }
    return kSetDone;
  }
  if (ScriptVariable* v = Find(upper)) {
    if (g_settings.verbose) {
      WriteMessage(kMsgDetail, Fmt("Variable '%s' contained '%s', now contains '%s'.", upper.c_str(), v->value.c_str(),
                          std::string(value).c_str()));
    }
    v->value = value;
    return kSetDone;
  }
  // The entry is complete before it is linked, so running out of memory leaves the list intact.
  auto* created = new ScriptVariable{upper, std::string(value), nullptr};
  ScriptVariable** tail = &g_first;
  while (*tail) tail = &(*tail)->next;
  *tail = created;
  if (g_settings.verbose) {
    WriteMessage(kMsgDetail, Fmt("Variable '%s' set to '%s'.", upper.c_str(), created->value.c_str()));
  }
  return kSetDone;
}

}  // namespace

// A missing variable returns 1 and leaves out empty.
int GetVariable(std::string_view name, std::string* out) {
  std::string upper = UpperCased(name);
  out->clear();
  if (upper == "$ERROR") {
    *out = g_errorFlag ? "TRUE" : "FALSE";
    return 0;
  }
  ScriptVariable* v = Find(upper);
  if (!v) return 1;
  *out = v->value;
  Verbose(Fmt("Variable '%s' contains '%s'", upper.c_str(), v->value.c_str()));
  return 0;
}

// $ERROR is never found here.
bool HasVariable(std::string_view name) { return Find(UpperCased(name)) != nullptr; }

void FreeVariables() {
  while (g_first) {
    ScriptVariable* next = g_first->next;
    delete g_first;
    g_first = next;
  }
}

}  // namespace vorlun
