#pragma once
// A mutex that knows which thread holds it, so that a function that needs the lock can assert
// that its caller took it. Works with std::unique_lock and std::condition_variable_any.
#include <atomic>
#include <mutex>
#include <thread>

namespace plat::sync {

class HeldMutex {
 public:
  void lock() {
    m_mutex.lock();
    m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  bool try_lock() {
    if (!m_mutex.try_lock()) return false;
    m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
  }
  void unlock() {
    m_holder.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
  }
  // Only the holder itself can see its own id here, so the answer is exact for the caller.
  bool HeldByMe() const { return m_holder.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  std::mutex m_mutex;
  std::atomic<std::thread::id> m_holder{};
};

}  // namespace plat::sync
