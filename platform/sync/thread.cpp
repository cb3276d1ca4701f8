/*
 * Starts threads, gives each thread it knows a ThreadState, and queues APCs on that state. A
 * started thread runs Trampoline, which adopts the state, runs the body and finishes; a thread
 * from elsewhere is adopted at its first call to Self. Living finds running threads by id, while
 * handles keep a state readable after its thread has ended. Finish takes a thread out of Living,
 * abandons its mutexes and wakes the waiters.
 */
#include "platform/sync/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cassert>
#include <map>

#include "platform/sync/internal.h"

namespace plat::sync {
namespace {

using detail::ThreadState;

std::map<uint32_t, std::shared_ptr<ThreadState>>& Living() {
  static auto* living = new std::map<uint32_t, std::shared_ptr<ThreadState>>;  // never destroyed
  return *living;
}

uint32_t HostThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

// Marks the thread ended. Its queued APCs are dropped outside the lock, since their captures
// may use this module when they die.
void Finish(const std::shared_ptr<ThreadState>& state, uint32_t code) {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    // A started thread gets here twice, from Trampoline and then from Holder's destructor with 0.
    // The first exit code stays: a body that returned 7 keeps 7.
    if (!state->finished) {
      state->finished = true;
      state->exitCode = code;
    }
    dropped.swap(state->apcs);
    // The host may give this id to a new thread later, so it must stop leading to this state.
    Living().erase(state->id);
    detail::AbandonMutexesLocked(state->id);
  }
  detail::Changed().notify_all();
}

// Ends the thread's life in the module when the thread ends, however it was started.
struct Holder {
  std::shared_ptr<ThreadState> state;
  // Runs at thread exit; for a thread not started here it is the only call of Finish.
  ~Holder() {
    if (state) Finish(state, 0);
  }
};

thread_local Holder t_self;

// Has to run on the thread being adopted, since the host id and t_self are those of the caller.
void Adopt(std::shared_ptr<ThreadState> state) {
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    state->id = HostThreadId();
    Living()[state->id] = state;
  }
  t_self.state = std::move(state);
  detail::Changed().notify_all();
}

// Passes from StartThread to the new thread, which then owns and frees it; StartThread frees it
// only when no thread was created.
struct StartBlock {
  std::function<uint32_t()> body;
  std::shared_ptr<ThreadState> state;
};

void* Trampoline(void* p) {
  std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(p));
  // Comes before the body, so that StartThread can stop waiting and Self inside the body finds
  // this state instead of making another.
  Adopt(start->state);
  uint32_t code = start->body();
  start->body = nullptr;  // the body's captures die on this thread, before it counts as ended
  Finish(start->state, code);
  return nullptr;
}

std::shared_ptr<ThreadState> ThreadOf(Handle handle) {
  return std::dynamic_pointer_cast<ThreadState>(detail::FindObjectLocked(handle));
}

bool Enqueue(const std::shared_ptr<ThreadState>& state, std::function<void()> apc) {
  // A handle can outlast its thread, hence the finished test.
  if (!state || state->finished || !apc) return false;
  state->apcs.push_back(std::move(apc));
  return true;
}

}  // namespace

namespace detail {

std::shared_ptr<ThreadState> Self() {
  assert(!LockHeld());
  if (!t_self.state) Adopt(std::make_shared<ThreadState>());
  return t_self.state;
}

std::shared_ptr<ThreadState> FindThreadLocked(uint32_t id) {
  assert(LockHeld());
  auto it = Living().find(id);
  return it == Living().end() ? nullptr : it->second;
}

}  // namespace detail

Handle StartThread(std::function<uint32_t()> body, uint32_t* threadId) {
  if (!body) return 0;
  auto state = std::make_shared<ThreadState>();
  auto* start = new StartBlock{std::move(body), state};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t t;
  int rc = pthread_create(&t, &attr, Trampoline, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return 0;
  }
  // The id is the host's, known once the thread runs; callers get it at once, as they expect.
  std::unique_lock<HeldMutex> lk(detail::Lock());
  // The id is 0 until Adopt sets it and never goes back, so a thread that has already ended
  // satisfies this too.
  detail::Changed().wait(lk, [&] { return state->id != 0; });
  lk.unlock();
  if (threadId) *threadId = state->id;
  return AddObject(state);
}

Handle StartThread(ThreadProc proc, void* argument, uint32_t* threadId) {
  if (!proc) return 0;
  return StartThread([proc, argument] { return proc(argument); }, threadId);
}

uint32_t CurrentThreadId() { return detail::Self()->id; }

Handle OpenThread(uint32_t threadId) {
  std::shared_ptr<ThreadState> state;
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    state = detail::FindThreadLocked(threadId);
  }
  return state ? AddObject(state) : 0;
}

uint32_t ThreadIdOf(Handle thread) {
  std::lock_guard<HeldMutex> l(detail::Lock());
  auto state = ThreadOf(thread);
  return state ? state->id : 0;
}

bool ThreadExitCode(Handle thread, uint32_t* code) {
  std::lock_guard<HeldMutex> l(detail::Lock());
  auto state = ThreadOf(thread);
  if (!state) return false;
  // A finished thread whose code is 259 looks like a running one here; a wait on the handle tells
  // them apart.
  if (code) *code = state->finished ? state->exitCode : kStillActive;
  return true;
}

bool QueueApc(Handle thread, std::function<void()> apc) {
  bool ok;
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    ok = Enqueue(ThreadOf(thread), std::move(apc));
  }
  if (ok) detail::Changed().notify_all();
  return ok;
}

bool QueueApcToThreadId(uint32_t threadId, std::function<void()> apc) {
  bool ok;
  {
    std::lock_guard<HeldMutex> l(detail::Lock());
    ok = Enqueue(detail::FindThreadLocked(threadId), std::move(apc));
  }
  // Wakes all waiters, since the target shares one condition variable with the other threads.
  if (ok) detail::Changed().notify_all();
  return ok;
}

size_t PendingApcs(uint32_t threadId) {
  std::lock_guard<HeldMutex> l(detail::Lock());
  auto state = detail::FindThreadLocked(threadId);
  return state ? state->apcs.size() : 0;
}

}  // namespace plat::sync
