#pragma once
// UMXMON32.VXD, the on-access monitor driver, simulated. It loads when its file lies in the
// current directory of the opener. Four targets (umx::kTargets) take request blocks
// (umx::IpcBlock); each target refuses every request until it has received the right ClientPass
// byte. START and STOP switch monitoring; ALERTACK takes back an alert record by its address. The
// driver keeps, per target, the options, lists and the registered alert routine with its thread.
// Alerts are raised through RaiseUmxAlert (tests in process, or devctl over the control socket):
// the driver queues the routine as an APC to the registering thread with the address of an
// umx::AlrRecord that stays valid until it is acknowledged.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/umx_records.h"

namespace plat::devices {

// Registers the device class (umx::kMonitorDevice); clientPass is the byte the driver expects from every target.
void RegisterUmxMonitorDevice(uint8_t clientPass);

struct UmxAlert {
  uint8_t kind = 2;      // 1: boot-sector alarm carrying the sector
  uint16_t key = 0x1E;   // scan code of the answer
  std::string lines[4];  // at most 64 characters reach the record
  std::vector<uint8_t> sector;  // up to 512 bytes
};

// Fault injection: the next count registrations of an alert routine are refused (access
// denied at the first target), as a driver that takes no further client would refuse them.
// Registering the device class again clears it.
void RefuseUmxAlertRoutines(int count);

// Raises an alert as the driver would. False when the driver is not loaded, not started or no
// routine is registered.
bool RaiseUmxAlert(const UmxAlert& alert);

// What the driver holds now (tests look at it).
struct UmxTargetState {
  bool passOk = false;
  std::vector<uint8_t> monOpt, alrOpt;
  uint64_t routine = 0;
  uint32_t thread = 0;
};
struct UmxDriverState {
  bool loaded = false, started = false;
  UmxTargetState targets[4];
  // (target index, function) -> entries of a list, or the one value of an option function.
  std::map<std::pair<int, uint32_t>, std::vector<std::vector<uint8_t>>> lists;
  std::map<std::pair<int, uint32_t>, std::vector<uint8_t>> values;
  size_t outstandingAlerts = 0;
};
UmxDriverState UmxMonitorState();

// Parses one control-socket command line ("alert KIND KEY|L1|L2|L3|L4[|SECTORHEX]") and raises
// it; the answer line ("ok" or "error ..."). devctl sends these lines over the socket.
std::string UmxControlCommand(const std::string& line);
// Host path of the control socket that a process serves while its driver is loaded.
std::string UmxControlSocketPath(int pid);

}  // namespace plat::devices
