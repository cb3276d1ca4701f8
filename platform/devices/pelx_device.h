#pragma once
// PELX95.VXD, the macro-virus guard driver, simulated. It loads when the agent opens its file
// ("\\.\DIR\PELX95.VXD", the file must exist) and unloads when that handle closes; while it is
// loaded the configuration program reaches it as "\\.\PELX95". ATTACH takes the address of the
// agent's shared area (as many bytes as a pointer has), START and STOP switch guarding. Alarms
// come from tests in process (RaisePelxAlarm) or from tools/devctl over the control socket; the
// driver writes them into the area's ring as the protocol says, counts those that do not fit,
// keeps each question waiting for the reply that carries its request tag and then reports the
// outcome record. Every control code is answered with success while loaded and attached.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/pelx_records.h"

namespace plat::devices {

// Registers both names (pelx::kGuardDriverFile, pelx::kGuardDeviceName).
void RegisterPelxDevice();

struct PelxAlarm {
  uint32_t code = pelx::kAlarmVirusRemoved;
  std::string path;       // cut to fit the record
  std::string virusName;
};

enum class PelxRaise {
  kWritten,      // in the ring, event signalled
  kLost,         // the ring was full: the lost-alarm count rose
  kNotGuarding,  // not loaded, attached and started
};
// Raises an alarm as the driver would; *tag receives the record's request tag.
PelxRaise RaisePelxAlarm(const PelxAlarm& alarm, uint32_t* tag = nullptr);

struct PelxDriverState {
  bool loaded = false, attached = false, started = false;
  // The area's values as the driver took them at ATTACH and at each RELOAD.
  uint32_t virusHandling = 0, uncertifiedHandling = 0, unscannableHandling = 0;
  std::string definitionsPath, certificatesPath;
  uint32_t eventHandle = 0;
  int reloads = 0;
  std::vector<uint32_t> waitingTags;         // questions not answered yet
  std::vector<pelx::AlarmReply> replies;    // every reply received, in order
  std::vector<PelxRaise> outcomes;           // what became of each outcome record
  std::vector<uint32_t> controlWords;        // IOCTL_PELX_CONTROL words received
};
PelxDriverState PelxState();

// One control-socket command: "alarm CODE PATH|VIRUS"; the answer is "ok TAG", "lost" or
// "error ...".
std::string PelxControlCommand(const std::string& line);
std::string PelxControlSocketPath(int pid);

// The driver-side handle of an event of this process, as the host's kernel gives it to a driver.
uint32_t OpenVxdHandle(uint32_t event);

}  // namespace plat::devices
