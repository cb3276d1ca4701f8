/*
 * Plays a guard driver that passes alarms to an agent through a ring in memory the two share. The
 * order is load, attach, start: the loading handle brings the driver up, attach hands over the
 * address of the shared area, and start opens the control socket and lets alarms through. An alarm
 * is written to the ring and the agent's event is set; one that asks a question is also kept until
 * a reply with its tag arrives, which writes the outcome as a further record. All handles share
 * one Driver under one mutex, and closing the loading handle resets it.
 */
#include "platform/devices/pelx_device.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/core/bounded.h"
#include "platform/devices/control_socket.h"
#include "platform/devices/device.h"
#include "platform/fs/attrib.h"
#include "platform/sync/event.h"

namespace plat::devices {
namespace {

using pelx::AlarmRecord;
using pelx::GuardSharedArea;

struct Driver {
  std::mutex mutex;
  int opens = 0;  // the loading handle and the configuration program's handles
  GuardSharedArea* area = nullptr;
  // Unload leaves this alone, so tags run on from one load to the next.
  uint32_t nextTag = 0x7E510001;
  struct Question {
    uint32_t tag;
    uint32_t code;
    std::string path, virusName;
  };
  // Runs parallel to state.waitingTags: entry i of both is the same question, so they must be
  // added to, erased from and cleared together.
  std::vector<Question> questions;
  PelxDriverState state;
};

Driver& D() {
  static Driver d;
  return d;
}

ControlSocket& Socket() {
  static ControlSocket s;
  return s;
}

// The agent changes the read index from its own thread without a lock; 32-bit words are read
// and written whole.
uint32_t* Word(GuardSharedArea* area, size_t offset) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(area) + offset);
}
uint32_t LoadWord(GuardSharedArea* area, size_t offset) { return __atomic_load_n(Word(area, offset), __ATOMIC_ACQUIRE); }
void StoreWord(GuardSharedArea* area, size_t offset, uint32_t v) { __atomic_store_n(Word(area, offset), v, __ATOMIC_RELEASE); }

// Called on attach and reload only, so a setting the agent changes in the shared area does not
// show in the state until its next reload request.
void TakeValues(Driver& d) {
  GuardSharedArea* a = d.area;
  d.state.virusHandling = LoadWord(a, offsetof(GuardSharedArea, virusHandling));
  d.state.uncertifiedHandling = LoadWord(a, offsetof(GuardSharedArea, uncertifiedHandling));
  d.state.unscannableHandling = LoadWord(a, offsetof(GuardSharedArea, unscannableHandling));
}

// Writes one record into the ring, or counts it as lost. Runs under the driver's lock.
PelxRaise WriteRecord(Driver& d, uint32_t code, const std::string& path, const std::string& virus, uint32_t tag) {
  GuardSharedArea* a = d.area;
  uint32_t write = LoadWord(a, offsetof(GuardSharedArea, writeIndex));
  uint32_t read = LoadWord(a, offsetof(GuardSharedArea, readIndex));
  // An index past the last slot would put the record outside the ring, so writing starts again at
  // slot 0.
  if (write >= pelx::kAlarmRingSlots) write = 0;
  uint32_t next = (write + 1) % pelx::kAlarmRingSlots;
  // One slot stays unused, because equal indexes have to mean an empty ring. With 8 slots, for
  // example, write 7 and read 0 give next 0, which is full after 7 records.
  if (next == read) {
    __atomic_fetch_add(reinterpret_cast<int32_t*>(Word(a, offsetof(GuardSharedArea, lostAlarms))), 1, __ATOMIC_ACQ_REL);
    return PelxRaise::kLost;
  }
  // Built aside from zeros and copied whole, so the slot keeps nothing of the alarm that used it
  // before.
  AlarmRecord r{};
  r.code = code;
  core::CopyBounded(r.path, sizeof r.path, path);
  core::CopyBounded(r.virusName, sizeof r.virusName, virus);
  r.requestTag = tag;
  std::memcpy(&a->ring[write], &r, sizeof r);
  // The order matters: the record first, then the index that makes it visible, then the event. The
  // release store ensures that a reader who loads the new index with acquire also sees the
  // record's bytes, and a woken agent finds the index already moved.
  StoreWord(a, offsetof(GuardSharedArea, writeIndex), next);
  sync::SetEvent(d.state.eventHandle);
  return PelxRaise::kWritten;
}

// The outcome of a question answered by the reply (an answer that does not fit the question
// counts as keeping).
uint32_t OutcomeOf(uint32_t question, uint32_t answer) {
  // The two kinds of question do not mix: a virus question answered with the macros-removed code
  // comes out as virus kept. A code other than kAlarmVirusAsk is handled as a macro question.
  if (question == pelx::kAlarmVirusAsk)
    return answer == pelx::kAlarmVirusRemovedOnRequest ? answer : pelx::kAlarmVirusKeptOnRequest;
  return answer == pelx::kAlarmMacrosRemovedOnRequest ? answer : pelx::kAlarmMacrosKeptOnRequest;
}

// Returns the driver to its unloaded state; the caller holds the lock. The event handle must be
// closed before the state is overwritten, since the state holds the only copy used here. The
// shared area is just forgotten, not freed, as it is the agent's memory.
void Unload(Driver& d) {
  if (d.state.eventHandle) sync::Close(d.state.eventHandle);
  d.area = nullptr;
  d.questions.clear();
  d.state = PelxDriverState{};
}

class PelxDevice : public Device {
 public:
  // A loading handle clears what an earlier load may have left before it marks the driver loaded;
  // other handles only add to the count.
  explicit PelxDevice(bool loader) : loader_(loader) {
    Driver& d = D();
    std::lock_guard<std::mutex> l(d.mutex);
    ++d.opens;
    if (loader_) {
      Unload(d);
      d.state.loaded = true;
    }
  }
  ~PelxDevice() override {
    Driver& d = D();
    bool unloaded = false;
    {
      std::lock_guard<std::mutex> l(d.mutex);
      --d.opens;
      // The agent opened the file with delete-on-close: closing its handle unloads the driver.
      if (loader_) {
        Unload(d);
        unloaded = true;
      }
    }
    if (unloaded) Socket().Stop();  // outside the lock: a command being served may need it
  }
  bool Control(uint32_t code, const void* in, uint32_t inSize, void*, uint32_t, uint32_t* returned,
               uint32_t* error) override {
    Driver& d = D();
    std::lock_guard<std::mutex> l(d.mutex);
    *returned = 0;
    if (!d.state.loaded) return Refuse(error, kErrorGenFailure);
    if (code == pelx::kIoctlPelxAttach) {
      // Only the loading handle may attach. The input is a single address, so its size is that of
      // a pointer: 4 bytes in a 32-bit build, 8 in a 64-bit one.
      if (!loader_ || !in || inSize != sizeof(uintptr_t)) return Refuse(error, kErrorInvalidParameter);
      uintptr_t address;
      std::memcpy(&address, in, sizeof address);
      if (!address) return Refuse(error, kErrorInvalidParameter);
      d.area = reinterpret_cast<GuardSharedArea*>(address);
      d.state.attached = true;
      // The handle the agent got from OpenVxdHandle is the driver's own from now on.
      if (!d.state.eventHandle) d.state.eventHandle = LoadWord(d.area, offsetof(GuardSharedArea, eventHandle));
      // The length is bounded because a path that fills its whole field has no terminator.
      d.state.definitionsPath.assign(d.area->definitionsPath, strnlen(d.area->definitionsPath, pelx::kGuardPathSize));
      d.state.certificatesPath.assign(d.area->certificatesPath, strnlen(d.area->certificatesPath, pelx::kGuardPathSize));
      TakeValues(d);
      return true;
    }
    if (!d.state.attached) return Refuse(error, kErrorGenFailure);
    switch (code) {
      case pelx::kIoctlPelxReload:
        TakeValues(d);
        ++d.state.reloads;
        return true;
      case pelx::kIoctlPelxStart:
        d.state.started = true;
        // Starting again is harmless, since the socket's Start does nothing while it is listening.
        Socket().Start(PelxControlSocketPath(getpid()), &PelxControlCommand);
        return true;
      case pelx::kIoctlPelxStop:
        // The socket stays open after a stop; an alarm command sent then gets the "not started"
        // error.
        d.state.started = false;
        return true;
      case pelx::kIoctlPelxReply: {
        if (!in || inSize != sizeof(pelx::AlarmReply)) return Refuse(error, kErrorInvalidParameter);
        pelx::AlarmReply reply;
        std::memcpy(&reply, in, sizeof reply);
        // Each reply of the right size is recorded and succeeds, even when its tag matches no
        // waiting question.
        d.state.replies.push_back(reply);
        for (size_t i = 0; i < d.questions.size(); ++i) {
          if (d.questions[i].tag != reply.requestTag) continue;
          // Copied, because the erase below destroys the entry while its path and name are still
          // needed.
          Driver::Question q = d.questions[i];
          d.questions.erase(d.questions.begin() + static_cast<long>(i));
          d.state.waitingTags.erase(d.state.waitingTags.begin() + static_cast<long>(i));
          // The record carries the question's own tag, so the agent can pair the two. If the ring
          // is full the outcome is lost, but the question is closed all the same and outcomes
          // shows kLost.
          d.state.outcomes.push_back(WriteRecord(d, OutcomeOf(q.code, reply.answer), q.path, q.virusName, q.tag));
          break;
        }
        return true;
      }
      case pelx::kIoctlPelxControl:
        if (!in || inSize != 4) return Refuse(error, kErrorInvalidParameter);
        uint32_t word;
        std::memcpy(&word, in, 4);
        d.state.controlWords.push_back(word);
        return true;
    }
    return Refuse(error, kErrorInvalidFunction);
  }

 private:
  bool loader_;
};

}  // namespace

// Registers two names for one driver. Opening the driver file loads it, and fails while it is
// already loaded; opening the device name gives a further handle, and fails until it is loaded.
void RegisterPelxDevice() {
  RegisterDeviceClass(pelx::kGuardDriverFile, [](const OpenRequest& req, uint32_t* error) -> std::unique_ptr<Device> {
    // The driver is loaded from the file the agent names; one agent loads it at a time.
    if (fs::GetAttributes(req.target) == fs::kInvalidAttributes) {
      *error = kErrorFileNotFound;
      return nullptr;
    }
    {
      std::lock_guard<std::mutex> l(D().mutex);
      if (D().state.loaded) {
        *error = kErrorGenFailure;
        return nullptr;
      }
    }
    return std::make_unique<PelxDevice>(true);
  });
  RegisterDeviceClass(pelx::kGuardDeviceName, [](const OpenRequest&, uint32_t* error) -> std::unique_ptr<Device> {
    {
      std::lock_guard<std::mutex> l(D().mutex);
      if (!D().state.loaded) {
        *error = kErrorFileNotFound;
        return nullptr;
      }
    }
    return std::make_unique<PelxDevice>(false);
  });
}

PelxRaise RaisePelxAlarm(const PelxAlarm& alarm, uint32_t* tag) {
  Driver& d = D();
  std::lock_guard<std::mutex> l(d.mutex);
  if (!d.state.loaded || !d.state.attached || !d.state.started || !d.area) return PelxRaise::kNotGuarding;
  // A tag is used up and handed to the caller even if the ring then turns out to be full.
  uint32_t t = d.nextTag++;
  if (tag) *tag = t;
  PelxRaise result = WriteRecord(d, alarm.code, alarm.path, alarm.virusName, t);
  // A question that reached the agent waits for its answer.
  if (result == PelxRaise::kWritten && pelx::IsQuestionAlarm(alarm.code)) {
    d.questions.push_back({t, alarm.code, alarm.path, alarm.virusName});
    d.state.waitingTags.push_back(t);
  }
  return result;
}

// Returns a copy made under the lock, so the caller can read it while the driver goes on working.
PelxDriverState PelxState() {
  Driver& d = D();
  std::lock_guard<std::mutex> l(d.mutex);
  return d.state;
}

std::string PelxControlCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  unsigned long code = 0;
  in >> verb >> code;
  // The range check matters where unsigned long has 64 bits: a larger number would parse and then
  // be cut to 32 bits below.
  if (verb != "alarm" || !in || code > 0xFFFFFFFFul) return "error usage: alarm CODE PATH|VIRUS";
  std::string rest;
  std::getline(in, rest);
  // Drops just the one separating space; further leading spaces stay part of the path.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  PelxAlarm a;
  a.code = static_cast<uint32_t>(code);
  size_t bar = rest.find('|');
  // "alarm 7 C:\A.EXE|Test" gives code 7, path "C:\A.EXE" and virus name "Test". Without a bar the
  // whole rest is the path and the virus name stays empty.
  a.path = rest.substr(0, bar);
  if (bar != std::string::npos) a.virusName = rest.substr(bar + 1);
  uint32_t tag = 0;
  switch (RaisePelxAlarm(a, &tag)) {
    case PelxRaise::kWritten:
      return "ok " + std::to_string(tag);
    case PelxRaise::kLost:
      return "lost";
    default:
      return "error the guard driver is not started";
  }
}

std::string PelxControlSocketPath(int pid) { return ControlSocketPath("pelx95", pid); }

// The duplicate is the handle the agent puts in the shared area; the driver takes it over on
// attach and closes it in Unload.
uint32_t OpenVxdHandle(uint32_t event) { return sync::Duplicate(event); }

}  // namespace plat::devices
