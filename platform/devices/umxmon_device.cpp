/*
 * Simulates the monitor driver: each of four targets must receive the client pass before it takes
 * options, lists or an alert routine, and START is refused until all four have it. Accepted
 * requests collect in one process-wide state behind a mutex, wiped at the first open and the last
 * close. An alert, raised by a call or a control-socket command, becomes a heap record whose
 * address is queued as an APC to the thread that registered the disk target's routine. The client
 * sends that address back as its acknowledgement, which frees the record.
 */
#include "platform/devices/umxmon_device.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/core/bounded.h"
#include "platform/core/callconv.h"
#include "platform/core/le.h"
#include "platform/devices/control_socket.h"
#include "platform/devices/device.h"
#include "platform/fs/attrib.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"
#include "platform/sync/thread.h"

namespace plat::devices {
namespace {


// Option records (function -> size) and lists each target accepts beyond the common four.
struct TargetTable {
  std::vector<std::pair<uint32_t, uint32_t>> values;
  std::vector<uint32_t> lists;
};
// Indexed like kTargets. The last two targets have nothing of their own and take only the four
// common functions.
const TargetTable kTables[4] = {
    {{{umx::kFnIosOptions, sizeof(umx::IosOptions)}},
     {umx::kFnSysBootExc, umx::kFnSysBootInc, umx::kFnUsrBootExc, umx::kFnUsrBootInc, umx::kFnComIds,
      umx::kFnBootLocations}},
    {{{umx::kFnIfsOptions, sizeof(umx::IfsOptions)}},
     {umx::kFnSysFileExt, umx::kFnSysFileExc, umx::kFnSysFileInc, umx::kFnUsrFileExt, umx::kFnUsrFileExc,
      umx::kFnUsrFileInc, umx::kFnModule}},
    {{}, {}},
    {{}, {}},
};

using Record = umx::AlrRecord;

// The pass, the refusal count and the outstanding records lie outside state, because state is
// wiped at load and unload and these must last.
struct Driver {
  std::mutex mutex;
  uint8_t clientPass = 0;
  int opens = 0;
  int refuseRoutines = 0;  // registrations still to refuse
  UmxDriverState state;
  std::list<std::unique_ptr<Record>> outstanding;  // kept valid until acknowledged
};

Driver& D() {
  static Driver d;
  return d;
}

ControlSocket& Socket() {
  static ControlSocket s;
  return s;
}

bool Contains(const std::vector<uint32_t>& v, uint32_t x) {
  for (uint32_t y : v)
    if (y == x) return true;
  return false;
}

// Called with the mutex held. Function numbers repeat between targets, 8 being the disk target's
// options but the file-system target's client pass, so a number has meaning only together with t.
bool TargetRequest(Driver& d, int t, const umx::IpcBlock& block, uint32_t* error) {
  uint32_t command = block.command, fn = block.function;
  const uint8_t* data = block.data;
  UmxTargetState& target = d.state.targets[t];
  if (fn == umx::kFnClientPass[t]) {
    if (command != umx::kCmdSet || data[0] != d.clientPass) return Refuse(error, kErrorAccessDenied);
    target.passOk = true;
    return true;
  }
  // Everything below needs the pass of this same target; passing on one opens none of the others.
  if (!target.passOk) return Refuse(error, kErrorAccessDenied);
  if (fn == umx::kFnMonOpt[t]) {
    if (command != umx::kCmdSet) return Refuse(error, kErrorInvalidParameter);
    target.monOpt.assign(data, data + sizeof(umx::MonOpt));
    return true;
  }
  if (fn == umx::kFnAlrOpt[t]) {
    if (command != umx::kCmdSet) return Refuse(error, kErrorInvalidParameter);
    target.alrOpt.assign(data, data + sizeof(umx::AlrOpt));
    return true;
  }
  if (fn == umx::kFnAlertRoutine[t]) {
    if (command != umx::kCmdSet) return Refuse(error, kErrorInvalidParameter);
    if (d.refuseRoutines > 0) {
      --d.refuseRoutines;
      return Refuse(error, kErrorAccessDenied);
    }
    // The calling thread is remembered because alerts run there. A zero address withdraws the
    // routine, and RaiseUmxAlert then returns false for the disk target.
    target.routine = core::Le64(data);
    target.thread = target.routine ? sync::CurrentThreadId() : 0;
    return true;
  }
  for (auto [valueFn, size] : kTables[t].values) {
    if (fn != valueFn) continue;
    if (command != umx::kCmdSet) return Refuse(error, kErrorInvalidParameter);
    // Replaces the earlier value and takes only the record's own size from the 264 data bytes.
    d.state.values[{t, fn}].assign(data, data + size);
    return true;
  }
  if (!Contains(kTables[t].lists, fn)) return Refuse(error, kErrorInvalidFunction);
  auto& list = d.state.lists[{t, fn}];
  if (command == umx::kCmdClear) {
    list.clear();
  } else if (command == umx::kCmdSet) {
    // One entry per request, whole and in order of arrival; duplicates stay until a clear.
    list.emplace_back(data, data + sizeof block.data);
  } else {
    return Refuse(error, kErrorInvalidParameter);
  }
  return true;
}

class UmxMonitorDevice : public Device {
 public:
  UmxMonitorDevice() {
    Driver& d = D();
    bool first;
    {
      std::lock_guard<std::mutex> l(d.mutex);
      // All handles share one driver; the first open starts from an empty state, so every target
      // must pass again.
      first = d.opens++ == 0;
      if (first) {
        d.state = UmxDriverState{};
        d.state.loaded = true;
      }
    }
    // Outside the lock, as the commands it serves take the same mutex.
    if (first) Socket().Start(UmxControlSocketPath(getpid()), &UmxControlCommand);
  }
  ~UmxMonitorDevice() override {
    Driver& d = D();
    bool last;
    {
      std::lock_guard<std::mutex> l(d.mutex);
      last = --d.opens == 0;
      // Unloading forgets everything; records not yet acknowledged stay with their APCs.
      if (last) d.state = UmxDriverState{};
    }
    if (last) Socket().Stop();  // outside the lock: a command being served may need it
  }
  bool Control(uint32_t code, const void* in, uint32_t inSize, void*, uint32_t, uint32_t* returned,
               uint32_t* error) override {
    Driver& d = D();
    std::lock_guard<std::mutex> l(d.mutex);
    *returned = 0;
    for (int t = 0; t < 4; ++t) {
      if (code != umx::kTargets[t]) continue;
      if (!in || inSize < sizeof(umx::IpcBlock)) return Refuse(error, kErrorInvalidParameter);
      umx::IpcBlock block;
      std::memcpy(&block, in, sizeof block);
      return TargetRequest(d, t, block, error);
    }
    if (code == umx::kIoctlStart) {
      for (auto& t : d.state.targets)
        if (!t.passOk) return Refuse(error, kErrorAccessDenied);
      d.state.started = true;
      return true;
    }
    if (code == umx::kIoctlStop) {
      d.state.started = false;
      return true;
    }
    if (code == umx::kIoctlAlertAck) {
      for (auto it = d.outstanding.begin(); it != d.outstanding.end(); ++it) {
        // Compared as an address and not read, so an unknown pointer just gets an error. A match
        // frees the record, which the client must not touch afterwards.
        if (it->get() == in) {
          d.outstanding.erase(it);
          d.state.outstandingAlerts = d.outstanding.size();
          return true;
        }
      }
      return Refuse(error, kErrorInvalidParameter);
    }
    return Refuse(error, kErrorInvalidFunction);
  }
};

using AlertRoutine = void(PLAT_STDCALL*)(uintptr_t record);

}  // namespace

void RegisterUmxMonitorDevice(uint8_t clientPass) {
  {
    Driver& d = D();
    std::lock_guard<std::mutex> l(d.mutex);
    d.clientPass = clientPass;
    d.refuseRoutines = 0;
  }
  RegisterDeviceClass(umx::kMonitorDevice, [](const OpenRequest&, uint32_t* error) -> std::unique_ptr<Device> {
    // The driver's file must lie in the current directory.
    std::string file = fs::CurrentDirectory();
    // A drive's root already ends in a backslash, while a path such as C:\DIR needs one before the
    // file name.
    if (file.empty() || file.back() != '\\') file += '\\';
    file += umx::kMonitorDevice;
    if (fs::GetAttributes(file) == fs::kInvalidAttributes) {
      *error = kErrorFileNotFound;
      return nullptr;
    }
    return std::make_unique<UmxMonitorDevice>();
  });
}

void RefuseUmxAlertRoutines(int count) {
  Driver& d = D();
  std::lock_guard<std::mutex> l(d.mutex);
  d.refuseRoutines = count;
}

bool RaiseUmxAlert(const UmxAlert& alert) {
  Driver& d = D();
  std::lock_guard<std::mutex> l(d.mutex);
  const UmxTargetState& target = d.state.targets[0];
  if (!d.state.loaded || !d.state.started || !target.routine) return false;
  // Starts as zeros, so options never received, missing lines and the rest of a short sector read
  // as zero.
  auto record = std::make_unique<Record>();
  Record& r = *record;
  if (target.alrOpt.size() == sizeof r.options) std::memcpy(&r.options, target.alrOpt.data(), sizeof r.options);
  r.alarm.kind = alert.kind;
  r.alarm.answerKey = alert.key;
  char* lines[4] = {r.alarm.line1, r.alarm.line2, r.alarm.line3, r.alarm.line4};
  for (int i = 0; i < 4; ++i) core::CopyBounded(lines[i], sizeof r.alarm.line1, alert.lines[i]);
  if (!alert.sector.empty())
    std::memcpy(r.alarm.sector, alert.sector.data(), std::min(alert.sector.size(), sizeof r.alarm.sector));
  auto routine = reinterpret_cast<AlertRoutine>(static_cast<uintptr_t>(target.routine));
  uintptr_t address = reinterpret_cast<uintptr_t>(&r);
  // When queuing fails, the record is freed on return and never listed as outstanding.
  if (!sync::QueueApcToThreadId(target.thread, [routine, address] { routine(address); })) return false;
  // The APC may already be running on the other thread, but its acknowledgement waits for the
  // mutex and so finds the record listed. Moving the pointer leaves the record itself at the
  // queued address.
  d.outstanding.push_back(std::move(record));
  d.state.outstandingAlerts = d.outstanding.size();
  return true;
}

UmxDriverState UmxMonitorState() {
  Driver& d = D();
  std::lock_guard<std::mutex> l(d.mutex);
  return d.state;
}

std::string UmxControlCommand(const std::string& line) {
  // alert KIND KEY|LINE1|LINE2|LINE3|LINE4[|SECTOR AS HEX]
  std::istringstream in(line);
  // KIND is decimal and KEY hexadecimal: "alert 1 1E|BOOT" gives kind 1 and key 0x1E, where
  // reading stops at the bar and leaves "|BOOT" as the rest.
  std::string verb;
  unsigned kind = 0, key = 0;
  in >> verb >> kind >> std::hex >> key;
  if (verb != "alert" || !in || kind > 255 || key > 0xFFFF) return "error usage: alert KIND KEY|L1|L2|L3|L4[|HEX]";
  UmxAlert a;
  a.kind = static_cast<uint8_t>(kind);
  a.key = static_cast<uint16_t>(key);
  std::string rest;
  std::getline(in, rest);
  size_t pos = rest.find('|');
  // Four lines, then the sector; absent fields stay empty and a sixth is ignored.
  for (int i = 0; i < 5 && pos != std::string::npos; ++i) {
    size_t next = rest.find('|', pos + 1);
    std::string part = rest.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
    if (i < 4) {
      a.lines[i] = part;
    } else {
      // Two digits make a byte, 55AA giving 0x55 and 0xAA; a single digit left over is dropped,
      // and reading ends at 512 bytes.
      for (size_t j = 0; j + 1 < part.size() && a.sector.size() < sizeof(umx::AlarmPart::sector); j += 2) {
        char* end = nullptr;
        // Kept in a variable because end points into it below.
        std::string pair = part.substr(j, 2);
        unsigned long b = strtoul(pair.c_str(), &end, 16);
        if (*end) return "error the sector must be hexadecimal";
        a.sector.push_back(static_cast<uint8_t>(b));
      }
    }
    pos = next;
  }
  return RaiseUmxAlert(a) ? "ok" : "error the monitor is not started or has no alert routine";
}

std::string UmxControlSocketPath(int pid) {
  return ControlSocketPath("umxmon", pid);
}

}  // namespace plat::devices
