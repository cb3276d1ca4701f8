#pragma once
// Events and mutexes. Names are case-sensitive and shared by both kinds; they hold within this
// process only (no caller shares one of these objects with another process).
#include <string_view>

#include "platform/sync/objects.h"

namespace plat::sync {

enum class EventReset { kManual, kAuto };

// Creates an event, or opens the one that already has this name (existed is then true and the
// kind and state given here are ignored). 0 when the name belongs to a mutex.
Handle NewEvent(EventReset reset, bool signalled, std::string_view name = {}, bool* existed = nullptr);
// The named event, or 0.
Handle OpenEvent(std::string_view name);
bool SetEvent(Handle event);
bool ResetEvent(Handle event);
// Whether the event is signalled now, without taking it.
bool IsEventSet(Handle event);

// Creates a mutex (owned by the calling thread when asked), or opens the one of this name.
// 0 when the name belongs to an event.
Handle NewMutex(bool owned, std::string_view name = {}, bool* existed = nullptr);
Handle OpenMutex(std::string_view name);
// Releases one level of ownership; false when the calling thread does not own it.
bool ReleaseMutex(Handle mutex);

}  // namespace plat::sync
