#pragma once
// The protocol of the guard driver (PELX95.VXD): the shared area with its alarm ring, the alarm
// codes, the reply to a question and the control codes. The guard agent and its configuration
// program speak it to the driver, which is built apart from them, so every size and offset here
// is part of the interface.
#include <cstdint>

#include "platform/core/packed.h"

namespace plat::devices::pelx {

constexpr uint32_t kGuardPathSize = 260;
constexpr uint32_t kGuardVirusNameSize = 32;
constexpr uint32_t kAlarmRingSlots = 25;  // at most 24 wait: the write index never meets the read index

PLAT_PACK_BEGIN
struct AlarmRecord {
  uint32_t code;                          // AlarmCode
  char path[kGuardPathSize];              // the document concerned
  char virusName[kGuardVirusNameSize];    // meaningful for the virus codes only
  uint32_t requestTag;                    // driver's own value, returned unchanged in AlarmReply
};
PLAT_FIXED_SIZE(AlarmRecord, 300);
PLAT_FIXED_OFFSET(AlarmRecord, path, 4);
PLAT_FIXED_OFFSET(AlarmRecord, virusName, 264);
PLAT_FIXED_OFFSET(AlarmRecord, requestTag, 296);

struct GuardSharedArea {
  uint32_t eventHandle;                   // driver-side handle of the event "PELX95"
  char definitionsPath[kGuardPathSize];   // QTXMACRO.DEF
  char certificatesPath[kGuardPathSize];  // QTXMACRO.CRT
  uint32_t virusHandling;                 // 0 ask the user, 1 remove
  uint32_t uncertifiedHandling;           // 0 nothing, 1 ask the user, 2 remove the macros
  uint32_t unscannableHandling;           // 0 warn, 1 warn and deny access
  int32_t lostAlarms;                     // driver adds, agent resets after logging
  uint32_t writeIndex;                    // written by the driver only (the agent sets 0 at start)
  uint32_t readIndex;                     // written by the agent only
  AlarmRecord ring[kAlarmRingSlots];
};
PLAT_FIXED_SIZE(GuardSharedArea, 8048);
PLAT_FIXED_OFFSET(GuardSharedArea, definitionsPath, 4);
PLAT_FIXED_OFFSET(GuardSharedArea, certificatesPath, 264);
PLAT_FIXED_OFFSET(GuardSharedArea, virusHandling, 524);
PLAT_FIXED_OFFSET(GuardSharedArea, uncertifiedHandling, 528);
PLAT_FIXED_OFFSET(GuardSharedArea, unscannableHandling, 532);
PLAT_FIXED_OFFSET(GuardSharedArea, lostAlarms, 536);
PLAT_FIXED_OFFSET(GuardSharedArea, writeIndex, 540);
PLAT_FIXED_OFFSET(GuardSharedArea, readIndex, 544);
PLAT_FIXED_OFFSET(GuardSharedArea, ring, 548);

struct AlarmReply {
  uint32_t answer;      // 301/302 for a code-3 question, 705/706 for a code-7 question
  uint32_t requestTag;  // copied from the question's record
};
PLAT_FIXED_SIZE(AlarmReply, 8);
PLAT_FIXED_OFFSET(AlarmReply, requestTag, 4);
PLAT_PACK_END

// AlarmCode: 1-14 raised by the driver, 301/302/705/706 the outcome of an answered question.
enum AlarmCode : uint32_t {
  kAlarmVirusRemoved = 1,
  kAlarmVirusWriteDenied = 2,
  kAlarmVirusAsk = 3,               // question: remove or not
  kAlarmVirusNotRemovable = 4,
  kAlarmMacrosRemoved = 5,
  kAlarmMacrosWriteDenied = 6,
  kAlarmMacrosAsk = 7,              // question: remove or not
  kAlarmMacrosNotRemovable = 8,
  kAlarmPasswordWarned = 9,
  kAlarmPasswordDenied = 10,
  kAlarmDamagedWarned = 11,
  kAlarmDamagedDenied = 12,
  kAlarmInternalWarned = 13,
  kAlarmInternalDenied = 14,
  kAlarmVirusRemovedOnRequest = 301,
  kAlarmVirusKeptOnRequest = 302,
  kAlarmMacrosRemovedOnRequest = 705,
  kAlarmMacrosKeptOnRequest = 706,
};

// Codes whose remainder modulo 100 is 1 to 4 concern a virus; above 4 the virus name is blanked.
constexpr uint32_t kLastVirusCodeGroup = 4;
inline bool IsVirusAlarm(uint32_t code) { return code % 100 >= 1 && code % 100 <= kLastVirusCodeGroup; }
inline bool IsQuestionAlarm(uint32_t code) { return code == kAlarmVirusAsk || code == kAlarmMacrosAsk; }

// Control codes sent to the open driver handle, no output buffer.
constexpr uint32_t kIoctlPelxAttach = 0x9219;   // in: 4-byte address of the GuardSharedArea
constexpr uint32_t kIoctlPelxReload = 0x921A;   // the handling values have changed
constexpr uint32_t kIoctlPelxStart = 0x921B;
constexpr uint32_t kIoctlPelxStop = 0x921C;
constexpr uint32_t kIoctlPelxReply = 0x921D;    // in: AlarmReply
constexpr uint32_t kIoctlPelxControl = 0x921E;  // in: 4-byte command word, from the configuration program

// Command words of kIoctlPelxControl: before the configuration program chooses a document whose
// macros it reads, and after it has closed that document.
constexpr uint32_t kPelxControlBeginRead = 0x50580001;
constexpr uint32_t kPelxControlEndRead = 0x50580002;

// Names the driver is reached by: the agent loads it by opening its file; while it is loaded the
// configuration program opens it by its device name; it signals the agent's event of that name.
constexpr const char kGuardDriverFile[] = "PELX95.VXD";
constexpr const char kGuardDeviceName[] = "PELX95";
constexpr const char kGuardDevicePath[] = "\\\\.\\PELX95";
constexpr const char kGuardEventName[] = "PELX95";

}  // namespace plat::devices::pelx
