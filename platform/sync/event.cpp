/*
 * Makes and changes events and mutexes, which callers reach through handles and waits see as
 * Waitable objects. Setting, resetting and releasing go through Update, so they happen under the
 * sync lock and wake the waiters afterwards. Both kinds share one name table, and a second list
 * tracks mutexes so that the end of a thread can abandon those it owns. Table and list hold weak
 * references, so neither keeps an object alive.
 */
#include "platform/sync/event.h"

#include <cassert>
#include <map>
#include <string>
#include <vector>

#include "platform/sync/internal.h"

namespace plat::sync {
namespace {

struct EventObject : Waitable {
  bool manual = false;
  bool set = false;
  bool Ready(uint32_t) const override { return set; }
  bool Take(uint32_t) override {
    // A manual event stays set for further waits; an auto-reset one is used up by the first.
    if (!manual) set = false;
    return false;
  }
};

struct MutexObject : Waitable {
  uint32_t owner = 0;
  uint32_t depth = 0;
  bool abandoned = false;
  // Owner 0 means free. The owner itself passes again, which makes the mutex recursive.
  bool Ready(uint32_t threadId) const override { return owner == 0 || owner == threadId; }
  bool Take(uint32_t threadId) override {
    owner = threadId;
    ++depth;
    bool was = abandoned;
    // Cleared here so that only the first taker after an abandonment is told of it.
    abandoned = false;
    return was;
  }
};

// Lock held for all of these.
std::map<std::string, std::weak_ptr<Waitable>, std::less<>>& Names() {
  static auto* names = new std::map<std::string, std::weak_ptr<Waitable>, std::less<>>;
  return *names;
}

std::vector<std::weak_ptr<MutexObject>>& Mutexes() {
  static auto* mutexes = new std::vector<std::weak_ptr<MutexObject>>;
  return *mutexes;
}

std::shared_ptr<Waitable> Named(std::string_view name) {
  auto it = Names().find(name);
  if (it == Names().end()) return nullptr;
  auto object = it->second.lock();
  // The object of this name has died; its entry goes at the next lookup.
  if (!object) Names().erase(it);
  return object;
}

// Finds or makes the named object of kind T; null when the name holds the other kind.
template <class T, class Make>
std::shared_ptr<T> FindOrMake(std::string_view name, bool* existed, Make make) {
  if (existed) *existed = false;
  // One hold of the lock covers search and insert, so two threads cannot both make the same name.
  // make runs inside it and must not lock again.
  std::lock_guard<HeldMutex> l(detail::Lock());
  if (!name.empty()) {
    if (auto object = Named(name)) {
      // Stays true even when the cast below fails because the name holds the other kind.
      if (existed) *existed = true;
      return std::dynamic_pointer_cast<T>(object);
    }
  }
  auto object = make();
  if (!name.empty()) Names()[std::string(name)] = object;
  return object;
}

template <class T>
Handle OpenNamed(std::string_view name) {
  std::shared_ptr<T> object;
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    if (!name.empty()) object = std::dynamic_pointer_cast<T>(Named(name));
  }
  // AddObject takes the lock itself, so the block above has to end first.
  return object ? AddObject(object) : 0;
}

template <class T>
bool Change(Handle handle, void (*change)(T&)) {
  bool ok = false;
  Update([&] {
    auto object = std::dynamic_pointer_cast<T>(detail::FindObjectLocked(handle));
    if (object) {
      change(*object);
      ok = true;
    }
  });
  return ok;
}

}  // namespace

namespace detail {

void AbandonMutexesLocked(uint32_t threadId) {
  assert(LockHeld());
  auto& all = Mutexes();
  for (size_t i = 0; i < all.size();) {
    auto m = all[i].lock();
    if (!m) {
      // The last entry moves into this slot, so i stays put to look at it next.
      all[i] = all.back();
      all.pop_back();
      continue;
    }
    if (m->owner == threadId) {
      m->owner = 0;
      m->depth = 0;
      m->abandoned = true;
    }
    ++i;
  }
}

}  // namespace detail

Handle NewEvent(EventReset reset, bool signalled, std::string_view name, bool* existed) {
  auto event = FindOrMake<EventObject>(name, existed, [&] {
    auto e = std::make_shared<EventObject>();
    e->manual = reset == EventReset::kManual;
    e->set = signalled;
    return e;
  });
  if (!event) return 0;
  detail::Changed().notify_all();
  return AddObject(event);
}

Handle OpenEvent(std::string_view name) { return OpenNamed<EventObject>(name); }

bool SetEvent(Handle event) {
  return Change<EventObject>(event, [](EventObject& e) { e.set = true; });
}

bool ResetEvent(Handle event) {
  return Change<EventObject>(event, [](EventObject& e) { e.set = false; });
}

bool IsEventSet(Handle event) {
  std::lock_guard<HeldMutex> l(detail::Lock());
  auto e = std::dynamic_pointer_cast<EventObject>(detail::FindObjectLocked(event));
  return e && e->set;
}

Handle NewMutex(bool owned, std::string_view name, bool* existed) {
  uint32_t self = owned ? detail::Self()->id : 0;
  bool made = false;
  auto mutex = FindOrMake<MutexObject>(name, existed, [&] {
    auto m = std::make_shared<MutexObject>();
    Mutexes().push_back(m);
    made = true;
    return m;
  });
  if (!mutex) return 0;
  if (owned && made) {
    Update([&] { mutex->Take(self); });
  }
  return AddObject(mutex);
}

Handle OpenMutex(std::string_view name) { return OpenNamed<MutexObject>(name); }

bool ReleaseMutex(Handle mutex) {
  uint32_t self = detail::Self()->id;
  bool ok = false;
  Update([&] {
    auto m = std::dynamic_pointer_cast<MutexObject>(detail::FindObjectLocked(mutex));
    if (m && m->owner == self && m->depth > 0) {
      // After two takes the first release leaves depth 1 and the owner in place; the second frees
      // the mutex.
      if (--m->depth == 0) m->owner = 0;
      ok = true;
    }
  });
  return ok;
}

}  // namespace plat::sync
