/*
 * Keeps device classes, open handles, pending faults and the request log in one state under one
 * mutex. An open reduces the path to a bare name, finds the class and lets its factory make the
 * device; a request finds the device by handle, passes the buffers on and logs the result.
 * Factories and Control run with the mutex released, so they may call back into these functions.
 * Opens, requests and closes leave their outcome in a per-thread error number.
 */
#include "platform/devices/device.h"

#include <map>
#include <mutex>

#include "platform/core/ascii.h"
#include "platform/devices/standard_devices.h"

namespace plat::devices {
namespace {

struct OpenDeviceEntry {
  std::string name;
  // Shared, so that a request in progress keeps the device alive while another thread closes its
  // handle.
  std::shared_ptr<Device> device;
};

struct Fault {
  std::string device;
  int remaining;  // requests to let through before failing; -1: fail the next open
  uint32_t error;
};

struct State {
  std::mutex mutex;
  std::vector<std::pair<std::string, DeviceFactory>> classes;
  std::map<DeviceHandle, OpenDeviceEntry> open;
  DeviceHandle next = 0x44000001;  // a range of their own, apart from file handles
  std::vector<LoggedRequest> log;
  std::vector<Fault> faults;
};

// Built on first use, so it is ready even for a class registered while other globals are still
// being constructed.
State& S() {
  static State s;
  return s;
}

thread_local uint32_t t_lastError = 0;

// Takes a fault for this device if one is due; true and the error when the call must fail.
bool TakeFault(State& s, std::string_view device, bool isOpen, uint32_t* error) {
  for (size_t i = 0; i < s.faults.size(); ++i) {
    Fault& f = s.faults[i];
    if (!core::EqualNoCase(f.device, device)) continue;
    // Open faults are marked by a negative count, and opens and requests each see only their own
    // kind.
    if (isOpen != (f.remaining < 0)) continue;
    // The count includes the request that fails: with 3, two requests pass (3 to 2, 2 to 1) and
    // the third reaches 0. The entry is then erased, so it fires once.
    if (isOpen || --f.remaining == 0) {
      *error = f.error;
      s.faults.erase(s.faults.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

}  // namespace

void RegisterDeviceClass(std::string_view name, DeviceFactory factory) {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  for (auto& c : s.classes) {
    if (core::EqualNoCase(c.first, name)) {
      c.second = std::move(factory);
      return;
    }
  }
  s.classes.emplace_back(std::string(name), std::move(factory));
}

void UnregisterDeviceClass(std::string_view name) {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  for (size_t i = 0; i < s.classes.size(); ++i) {
    if (core::EqualNoCase(s.classes[i].first, name)) {
      s.classes.erase(s.classes.begin() + static_cast<long>(i));
      return;
    }
  }
}

DeviceHandle OpenDevice(std::string_view path, uint32_t flags) {
  RegisterStandardDevices();
  constexpr std::string_view kPrefix = "\\\\.\\";
  if (path.substr(0, kPrefix.size()) != kPrefix || path.size() == kPrefix.size()) {
    t_lastError = kErrorFileNotFound;
    return kInvalidDevice;
  }
  OpenRequest req;
  req.target = std::string(path.substr(kPrefix.size()));
  // A colon also ends the path part, so "C:X.VXD" gives the name "X.VXD". The factory still gets
  // the full text in target.
  size_t cut = req.target.find_last_of("\\/:");
  req.name = cut == std::string::npos ? req.target : req.target.substr(cut + 1);
  req.flags = flags;

  State& s = S();
  DeviceFactory factory;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    uint32_t error = 0;
    // Checked before the class lookup, so an injected error is reported even for a name that has
    // no class.
    if (TakeFault(s, req.name, true, &error)) {
      t_lastError = error;
      return kInvalidDevice;
    }
    for (auto& c : s.classes) {
      // The factory is copied so that it can run after the lock is released, even if the class is
      // unregistered or replaced meanwhile.
      if (core::EqualNoCase(c.first, req.name)) factory = c.second;
    }
  }
  if (!factory) {
    t_lastError = kErrorFileNotFound;
    return kInvalidDevice;
  }
  // Stands when a factory refuses without giving an error of its own.
  uint32_t error = kErrorFileNotFound;
  std::unique_ptr<Device> device = factory(req, &error);
  if (!device) {
    t_lastError = error;
    return kInvalidDevice;
  }
  std::lock_guard<std::mutex> l(s.mutex);
  DeviceHandle h = s.next++;
  s.open[h] = OpenDeviceEntry{req.name, std::shared_ptr<Device>(std::move(device))};
  t_lastError = 0;
  return h;
}

bool DeviceIoControl(DeviceHandle handle, uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* returned) {
  State& s = S();
  std::shared_ptr<Device> device;
  LoggedRequest entry;
  uint32_t error = 0;
  bool faulted = false;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.open.find(handle);
    if (it == s.open.end()) {
      // A bad handle returns here, before anything is logged.
      t_lastError = kErrorInvalidHandle;
      return false;
    }
    device = it->second.device;
    entry.device = it->second.name;
    faulted = TakeFault(s, entry.device, false, &error);
  }
  entry.code = code;
  entry.inSize = inSize;
  entry.outSize = outSize;
  if (in && inSize) {
    const uint8_t* p = static_cast<const uint8_t*>(in);
    // Copied before the call, so the log shows the input as sent even if the caller uses one
    // buffer for input and output. inSize keeps the full length when the copy is cut.
    entry.input.assign(p, p + (inSize < 4096 ? inSize : 4096));
  }
  uint32_t got = 0;
  bool ok = false;
  // A faulted request does not reach the device but is still logged, with ok false.
  if (!faulted) {
    // Reported when the device fails without setting an error.
    error = kErrorGenFailure;
    ok = device->Control(code, in, inSize, out, outSize, &got, &error);
  }
  // A failed request reports 0 bytes, whatever count the device left in got.
  if (returned) *returned = ok ? got : 0;
  entry.ok = ok;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    // A program that runs for days makes requests without end: the oldest half goes.
    if (s.log.size() >= kMaxLoggedRequests) s.log.erase(s.log.begin(), s.log.begin() + kMaxLoggedRequests / 2);
    s.log.push_back(std::move(entry));
  }
  t_lastError = ok ? 0 : error;
  return ok;
}

bool CloseDevice(DeviceHandle handle) {
  State& s = S();
  std::shared_ptr<Device> device;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.open.find(handle);
    if (it == s.open.end()) {
      t_lastError = kErrorInvalidHandle;
      return false;
    }
    device = std::move(it->second.device);
    s.open.erase(it);
  }
  device.reset();  // outside the lock: a device may do work when it goes away
  t_lastError = 0;
  return true;
}

uint32_t LastError() { return t_lastError; }

int OpenDeviceCount() {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  return static_cast<int>(s.open.size());
}

std::vector<LoggedRequest> RequestLog() {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  return s.log;
}

void ClearRequestLog() {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  s.log.clear();
}

void InjectFault(std::string_view device, int nth, uint32_t error) {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  // Zero and negative values both become -1, the mark by which TakeFault knows a fault meant for
  // an open.
  s.faults.push_back(Fault{std::string(device), nth <= 0 ? -1 : nth, error});
}

void ClearFaults() {
  State& s = S();
  std::lock_guard<std::mutex> l(s.mutex);
  s.faults.clear();
}

}  // namespace plat::devices
