/*
 * Keeps the process-wide handle table together with the lock and condition variable that the
 * module shares. Each handle holds a shared reference, so an object lives at least until its last
 * handle is closed. Functions ending in Locked expect the caller to hold the lock; the public ones
 * take it themselves, and it is not recursive.
 */
#include "platform/sync/objects.h"

#include <cassert>
#include <map>

#include "platform/sync/internal.h"

namespace plat::sync {
namespace {

// Never destroyed: detached threads may still use the table while the process exits.
struct Table {
  HeldMutex lock;
  std::condition_variable_any changed;
  std::map<Handle, std::shared_ptr<Waitable>> objects;
  Handle next = 0x104;
};

Table& T() {
  static Table* table = new Table;
  return *table;
}

Handle AddLocked(std::shared_ptr<Waitable> object) {
  Table& t = T();
  Handle h;
  do {
    h = t.next;
    t.next += 4;  // multiples of 4, as programs expect of handles
    // Handles run 0x104, 0x108, 0x10C and so on; after 0x7FFFFFF0 they start over, and the loop
    // then skips numbers still open.
    if (t.next < 0x104 || t.next > 0x7FFFFFF0) t.next = 0x104;
  } while (t.objects.count(h));
  t.objects[h] = std::move(object);
  return h;
}

}  // namespace

namespace detail {

HeldMutex& Lock() { return T().lock; }
std::condition_variable_any& Changed() { return T().changed; }

std::shared_ptr<Waitable> FindObjectLocked(Handle handle) {
  assert(LockHeld());
  auto it = T().objects.find(handle);
  return it == T().objects.end() ? nullptr : it->second;
}

}  // namespace detail

Handle AddObject(std::shared_ptr<Waitable> object) {
  if (!object) return 0;
  std::lock_guard<HeldMutex> l(T().lock);
  return AddLocked(std::move(object));
}

std::shared_ptr<Waitable> FindObject(Handle handle) {
  std::lock_guard<HeldMutex> l(T().lock);
  return detail::FindObjectLocked(handle);
}

Handle Duplicate(Handle handle) {
  std::lock_guard<HeldMutex> l(T().lock);
  auto object = detail::FindObjectLocked(handle);
  return object ? AddLocked(object) : 0;
}

bool Close(Handle handle) {
  std::shared_ptr<Waitable> last;  // released after the lock, in case it is the last reference
  std::lock_guard<HeldMutex> l(T().lock);
  auto it = T().objects.find(handle);
  if (it == T().objects.end()) return false;
  // Moved out first, so that erase destroys no object under the lock.
  last = std::move(it->second);
  T().objects.erase(it);
  return true;
}

bool IsHandle(Handle handle) { return FindObject(handle) != nullptr; }

void Update(const std::function<void()>& change) {
  {
    std::lock_guard<HeldMutex> l(T().lock);
    change();
  }
  // Notified after the unlock, so woken threads do not run into a lock still held here.
  T().changed.notify_all();
}

}  // namespace plat::sync
