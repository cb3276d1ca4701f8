#pragma once
// Threads and their queues of asynchronous procedure calls.
//
// Thread ids are the host's thread ids: never 0 and unique across the processes of the host
// while the thread lives. A thread handle is signalled when the thread has ended, so a join is
// a Wait on it. An APC queued to a thread runs on that thread only while it waits alertably
// (SleepEx or a Wait with alertable set), oldest first.
#include <cstdint>
#include <functional>

#include "platform/sync/objects.h"

namespace plat::sync {

// The exit code of a thread that still runs.
constexpr uint32_t kStillActive = 259;

using ThreadProc = uint32_t (*)(void* argument);

// Starts a thread; the handle (0 on failure) and, when asked, its id.
Handle StartThread(std::function<uint32_t()> body, uint32_t* threadId = nullptr);
Handle StartThread(ThreadProc proc, void* argument, uint32_t* threadId = nullptr);

uint32_t CurrentThreadId();
// A handle to a living thread of this process by its id (also one not started here that has
// used this module), or 0.
Handle OpenThread(uint32_t threadId);
// The thread's id, or 0 for a handle that is not a thread.
uint32_t ThreadIdOf(Handle thread);
// The exit code (kStillActive while it runs); false for a handle that is not a thread.
bool ThreadExitCode(Handle thread, uint32_t* code);

// Queues an APC to a thread; false when there is no such living thread.
bool QueueApc(Handle thread, std::function<void()> apc);
bool QueueApcToThreadId(uint32_t threadId, std::function<void()> apc);
// Number of APCs waiting for the thread (for tests).
size_t PendingApcs(uint32_t threadId);

}  // namespace plat::sync
