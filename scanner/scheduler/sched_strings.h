#pragma once
// String-table numbers of the scheduler, the virus library, the hex display and the diskette
// choice, and the loader they share.
#include "platform/fw/fw.h"

namespace qtx {

enum SchedStringId : unsigned {
  kIdsCancel = 61700,
  kIdsHelp,
  kIdsScanDisketteTitle,
  kIdsScanDriveA,
  kIdsScanDriveB,
  kIdsSchedulerTitle,
  kIdsWhen,
  kIdsDay,
  kIdsHour,
  kIdsMinutes,
  kIdsStyles,
  kIdsAt,
  kIdsAdd,
  kIdsRemove,
  kIdsStatus,
  kIdsVirusLibraryTitle,
  kIdsListOfViruses,
  kIdsFindVirus,
};

// The text of a string-table entry of the program.
inline plat::fw::CString SchedString(unsigned id) {
  plat::fw::CString s;
  s.LoadString(id);
  return s;
}

}  // namespace qtx
