#pragma once
// The monitor's request logic (IpcMonitor) over an abstract request channel, and the device
// that carries it to UMXMON32.VXD (IpcDevice).
#include <cstdint>

#include "monitor/lib/helpers/record_array.h"
#include "monitor/lib/records.h"
#include "platform/core/callconv.h"

namespace umx {

using AlertProc = int(PLAT_CDECL*)(AlarmPart* alarm);
using AlertApc = void(PLAT_STDCALL*)(uintptr_t record);

class IpcMonitor {
 public:
  virtual int SendList(uint32_t code, uint32_t function, RecordArray& list);
  virtual int UserListTarget(uint32_t* code, uint32_t* function, int list);
  virtual int BeginSave();
  virtual int SendClientPass();
  virtual int StartIosTarget();
  virtual int StartIfsTarget();
  virtual int StartStep4() { return 0; }
  virtual int StartStep5() { return 0; }
  virtual int DeviceControl(uint32_t code, const void* in) = 0;
  virtual ~IpcMonitor() = default;
  virtual int GetStatus() { return 0; }
  // 0, or the number of the step that failed.
  virtual int RunStartSequence(int);
  virtual int StopMonitor(int);
  virtual int GetMonOpt(MonOpt* out);
  virtual int DefMonOpt(MonOpt* out);
  virtual int SetMonOpt(const MonOpt* in);
  virtual int SavMonOpt(const MonOpt* in);
  virtual int GetAlrOpt(AlrOpt* out);
  virtual int DefAlrOpt(AlrOpt* out);
  virtual int SetAlrOpt(const AlrOpt* in);
  virtual int SavAlrOpt(const AlrOpt* in);
  virtual int GetLst(uint32_t listBox, int list);
  virtual int DefLst(uint32_t listBox, int list);
  virtual int SetLst(int list, uint32_t listBox);
  virtual int SavLst(int list, uint32_t listBox);
  virtual int VerStr(int list, const char* text);
  virtual int OnDriverAlert(uintptr_t record);
  virtual int RegisterAlertApc(AlertApc routine);
  virtual int SetAlertProc(AlertProc proc) {
    alertProc_ = proc;
    return 0;
  }

 protected:
  // One configuration request to a target; unused data bytes are zero.
  int Send(uint32_t code, uint32_t command, uint32_t function, const void* data, uint32_t size);
  int SendToAll(const uint32_t* functions, const void* data, uint32_t size);
  int FillListBox(uint32_t listBox, int list, bool factory);
  int ReadListBox(uint32_t listBox, RecordArray& out);

  int saving_ = 0;
  AlertProc volatile alertProc_ = nullptr;
};

class IpcDevice : public IpcMonitor {
 public:
  int DeviceControl(uint32_t code, const void* in) override;
  // Does not close the handle.
  ~IpcDevice() override = default;
  uint32_t handle = 0;
};

}  // namespace umx
