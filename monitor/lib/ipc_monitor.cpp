/*
 * Carries options and lists between the settings files, list boxes and the driver. Send packs a
 * command, a function and its data into one block for DeviceControl; lists go out entry by entry.
 * In the option and list methods, Get and Def load stored or default values, Set sends to the
 * driver, and Sav writes to the user file only. The first Sav opens a save through BeginSave, and
 * StopMonitor commits it. RunStartSequence hands over the settings before it sends the start
 * command.
 */
#include "monitor/lib/ipc_monitor.h"

#include <cstring>

#include "monitor/lib/disk_device.h"
#include "monitor/lib/listbox.h"
#include "monitor/lib/report.h"
#include "monitor/lib/settings.h"
#include "platform/core/le.h"
#include "platform/devices/device.h"
#include "platform/fs/volume.h"
#include "platform/sync/wait.h"

namespace umx {

int IpcMonitor::Send(uint32_t code, uint32_t command, uint32_t function, const void* data, uint32_t size) {
  IpcBlock block{};
  block.command = command;
  block.function = function;
  // Longer data is cut to the block's data field; after shorter data the rest of the block stays
  // zero.
  if (data && size) std::memcpy(block.data, data, size < sizeof block.data ? size : sizeof block.data);
  return DeviceControl(code, &block);
}

int IpcMonitor::SendToAll(const uint32_t* functions, const void* data, uint32_t size) {
  // functions[t] belongs to kTargets[t], so each table passed in needs four entries in that order.
  // A failure stops the loop, and the targets before it keep what they were sent.
  for (int t = 0; t < 4; ++t)
    if (Send(kTargets[t], kCmdSet, functions[t], data, size) != 0) return -1;
  return 0;
}

int IpcMonitor::SendList(uint32_t code, uint32_t function, RecordArray& list) {
  // ReadNext copies RecordSize() bytes into e below, so any other record size would overrun it or
  // fill it only in part.
  if (list.RecordSize() != sizeof(ListEntry)) return -1;
  // The clear goes out even for an empty list, which then consists of this one command.
  if (Send(code, kCmdClear, function, nullptr, 0) != 0) return -1;
  ListEntry e;
  list.Rewind();
  while (list.ReadNext(&e) == 0)
    if (Send(code, kCmdSet, function, &e, sizeof e) != 0) return -1;
  return 0;
}

int IpcMonitor::UserListTarget(uint32_t* code, uint32_t* function, int list) {
  // Lists count from 1, so place 0 is only a filler. List 2 gives kIoctlIos with kFnUsrBootInc;
  // lists 6 and 7, which SavLst accepts, have no target here and give -1.
  static const uint32_t kCode[6] = {0, kIoctlIos, kIoctlIos, kIoctlIfs, kIoctlIfs, kIoctlIfs};
  static const uint32_t kFn[6] = {0, kFnUsrBootExc, kFnUsrBootInc, kFnUsrFileExt, kFnUsrFileExc, kFnUsrFileInc};
  if (list < 1 || list > 5) return -1;
  *code = kCode[list];
  *function = kFn[list];
  return 0;
}

int IpcMonitor::BeginSave() {
  // Later saves join the one already open, so the temporary file is created once until StopMonitor
  // closes the save.
  if (saving_) return 0;
  if (settings::CreateUserTmp() != 0) return -1;
  saving_ = 1;
  return 0;
}

int IpcMonitor::SendClientPass() {
  uint8_t pass = 0;
  if (settings::ReadClientPass(&pass) != 0) return -1;
  return SendToAll(kFnClientPass, &pass, 1);
}

int IpcMonitor::StartIosTarget() {
  RecordArray list(kMaxListEntries, sizeof(ListEntry));
  if (list.Status() != 0) return -1;
  IosOptions ios{};
  // Keeps bits 0 and 1, drives A and B in the usual drive mask.
  ios.floppyMask = static_cast<uint8_t>(plat::fs::LogicalDrives() & 3);
  if (settings::ReadIosOptions(&ios) != 0 || Send(kIoctlIos, kCmdSet, kFnIosOptions, &ios, sizeof ios) != 0) return -1;
  const struct {
    int list;
    uint32_t function;
  } kLists[3] = {{kBootExc, kFnSysBootExc}, {kBootInc, kFnSysBootInc}, {kComIds, kFnComIds}};
  for (auto l : kLists) {
    if (settings::ReadSysList(l.list, list) != 0 || SendList(kIoctlIos, l.function, list) != 0) return -1;
  }
  BootLocator locator;
  if (locator.Status() != 0) return -1;
  if (Send(kIoctlIos, kCmdClear, kFnBootLocations, nullptr, 0) != 0) return -1;
  // Both diskette drives are entered without a search; the locations that the locator finds follow
  // them.
  for (uint16_t drive = 0; drive < 2; ++drive) {
    BootLocation b{{drive, 0, 0, kKindDisketteBoot}, {drive, 0, 0, 1, kKindDisketteBoot}};
    if (Send(kIoctlIos, kCmdSet, kFnBootLocations, &b, sizeof b) != 0) return -1;
  }
  locator.Rewind();
  BootLocation b{};
  while (locator.Next(&b.disk, &b.linear) == 0)
    if (Send(kIoctlIos, kCmdSet, kFnBootLocations, &b, sizeof b) != 0) return -1;
  return 0;
}

int IpcMonitor::StartIfsTarget() {
  IfsOptions ifs{};
  if (settings::ReadIfsOptions(&ifs) != 0 || Send(kIoctlIfs, kCmdSet, kFnIfsOptions, &ifs, sizeof ifs) != 0) return -1;
  RecordArray list(kMaxListEntries, sizeof(ListEntry));
  const struct {
    int list;
    uint32_t function;
  } kLists[4] = {{kFileExt, kFnSysFileExt}, {kFileExc, kFnSysFileExc}, {kFileInc, kFnSysFileInc}, {kModule, kFnModule}};
  for (auto l : kLists) {
    if (settings::ReadSysList(l.list, list) != 0 || SendList(kIoctlIfs, l.function, list) != 0) return -1;
  }
  return 0;
}

// Returns the number of the step that failed, or 0. Earlier steps are not undone, and the start
// command comes last so that the settings are with the driver by then.
int IpcMonitor::RunStartSequence(int) {
  if (SendClientPass() != 0) return 1;
  if (StartIosTarget() != 0) return 2;
  if (StartIfsTarget() != 0) return 3;
  if (StartStep4() != 0) return 4;
  if (StartStep5() != 0) return 5;
  if (DeviceControl(kIoctlStart, nullptr) != 0) return 6;
  return 0;
}

int IpcMonitor::StopMonitor(int) {
  // When the stop fails, saving_ stays set and a later call can still commit the save.
  if (DeviceControl(kIoctlStop, nullptr) != 0) return -1;
  if (!saving_) return 0;
  int result = settings::CommitUserFile();
  // The save is closed even if the commit failed, so the next Sav call begins a new one.
  saving_ = 0;
  return result;
}

int IpcMonitor::GetMonOpt(MonOpt* out) { return out ? settings::LoadMonOpt(out, false) : -1; }
int IpcMonitor::DefMonOpt(MonOpt* out) { return out ? settings::LoadMonOpt(out, true) : -1; }
int IpcMonitor::SetMonOpt(const MonOpt* in) { return in ? SendToAll(kFnMonOpt, in, sizeof *in) : -1; }
int IpcMonitor::SavMonOpt(const MonOpt* in) {
  if (!in || BeginSave() != 0) return -1;
  // The driver is not told of this; that takes SetMonOpt.
  return settings::WriteMonOptSection(*in);
}
int IpcMonitor::GetAlrOpt(AlrOpt* out) { return out ? settings::LoadAlrOpt(out, false) : -1; }
int IpcMonitor::DefAlrOpt(AlrOpt* out) { return out ? settings::LoadAlrOpt(out, true) : -1; }
int IpcMonitor::SetAlrOpt(const AlrOpt* in) { return in ? SendToAll(kFnAlrOpt, in, sizeof *in) : -1; }
int IpcMonitor::SavAlrOpt(const AlrOpt* in) {
  if (!in || BeginSave() != 0) return -1;
  return settings::WriteAlrOptSection(*in);
}

int IpcMonitor::FillListBox(uint32_t listBox, int list, bool factory) {
  RecordArray entries(kMaxListEntries, sizeof(ListEntry));
  if (entries.Status() != 0 || settings::LoadUserList(list, entries, factory) != 0) return -1;
  // Reset comes after the load, so a list that cannot be loaded leaves the box as it was.
  listbox::Reset(listBox);
  ListEntry e;
  entries.Rewind();
  while (entries.ReadNext(&e) == 0) {
    e.text[sizeof e.text - 1] = 0;
    if (listbox::Append(listBox, e.text) == -1) return -1;
  }
  return 0;
}

int IpcMonitor::GetLst(uint32_t listBox, int list) { return FillListBox(listBox, list, false); }
int IpcMonitor::DefLst(uint32_t listBox, int list) { return FillListBox(listBox, list, true); }

// The entries from the last to the first, as the driver and the files have always had them.
int IpcMonitor::ReadListBox(uint32_t listBox, RecordArray& out) {
  if (out.Status() != 0) return -1;
  int count = listbox::Count(listBox);
  if (count < 0) return -1;
  // Box entries a, b, c are stored as c, b, a, while FillListBox appends in stored order.
  for (int i = count - 1; i >= 0; --i) {
    int length = listbox::TextLength(listBox, i);
    // Text is given no size, so the length has to be checked before it writes into e.text.
    if (length < 0 || length > 259) return -1;
    ListEntry e{};
    if (listbox::Text(listBox, i, e.text) < 0) return -1;
    e.text[sizeof e.text - 1] = 0;
    if (out.Append(&e) != 0) return -1;
  }
  return 0;
}

int IpcMonitor::SetLst(int list, uint32_t listBox) {
  RecordArray entries(kMaxListEntries, sizeof(ListEntry));
  uint32_t code = 0, function = 0;
  // The whole box is read and the target looked up before anything is sent, so a bad entry or list
  // number leaves the driver's list alone.
  if (ReadListBox(listBox, entries) != 0 || UserListTarget(&code, &function, list) != 0) return -1;
  return SendList(code, function, entries);
}

int IpcMonitor::SavLst(int list, uint32_t listBox) {
  if (list < 1 || list > 7 || BeginSave() != 0) return -1;
  RecordArray entries(kMaxListEntries, sizeof(ListEntry));
  if (ReadListBox(listBox, entries) != 0) return -1;
  return settings::WriteListSection(list, entries);
}

int IpcMonitor::VerStr(int list, const char* text) {
  if (!text) return -1;
  // Looks at no more than 261 bytes; that is enough, since the file lists allow 63 at most.
  size_t length = strnlen(text, 261);
  switch (list) {
    case kFileExt:
    case kFileExc:
    case kFileInc: {
      // For kFileExt "txt" passes and "html" is too long.
      size_t most = list == kFileExt ? 3 : 63;
      if (length == 0 || length > most) return -1;
      return strpbrk(text, "\\/:*?<>|") ? -1 : 0;
    }
    case kBootExc:
    case kBootInc:
    case kMemExc:
    case kMemInc: {
      uint8_t compiled[64];
      int literals = CompilePattern(text, compiled, sizeof compiled);
      // Boot patterns need a result of at least 6, memory patterns 3: a 5 passes for kMemExc but
      // not for kBootExc. The test relies on the boot lists having the lower numbers.
      return literals >= (list <= kBootInc ? 6 : 3) ? 0 : -1;
    }
    default:
      return -1;
  }
}

int IpcMonitor::OnDriverAlert(uintptr_t record) {
  AlrRecord copy;
  // Copied before the acknowledgement; the callback and the report use only the copy, so the
  // record need not stay valid after that.
  std::memcpy(&copy, reinterpret_cast<const void*>(record), sizeof copy);
  DeviceControl(kIoctlAlertAck, reinterpret_cast<const void*>(record));
  if (AlertProc proc = alertProc_) proc(&copy.alarm);
  // Blocks the calling thread for two seconds between the callback and the report.
  plat::sync::Sleep(2000);
  RepMain(&copy);
  return 0;
}

int IpcMonitor::RegisterAlertApc(AlertApc routine) {
  uint8_t data[8];
  // The address goes out as 8 little-endian bytes whatever the pointer size; a 32-bit one has its
  // upper four bytes zero.
  plat::core::PutLe64(data, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(routine)));
  return SendToAll(kFnAlertRoutine, data, sizeof data);
}

int IpcDevice::DeviceControl(uint32_t code, const void* in) {
  // The length is the same for every code, so a non-null input must have at least kBlockSize
  // readable bytes, including the record that OnDriverAlert passes back.
  return plat::devices::DeviceIoControl(handle, code, in, kBlockSize, nullptr, 0, nullptr) ? 0 : -1;
}

}  // namespace umx
