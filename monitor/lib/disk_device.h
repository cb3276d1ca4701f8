#pragma once
// BIOS disk requests through ZOLDEV32.VXD, and the boot locator that walks the partition tables
// of the hard disks to find every boot record the monitor must watch.
#include <cstdint>
#include <memory>

#include "monitor/lib/helpers/record_array.h"
#include "monitor/lib/records.h"

namespace umx {

class DiskDevice {
 public:
  DiskDevice();  // opens ZOLDEV32.VXD
  virtual ~DiskDevice();
  DiskDevice(const DiskDevice&) = delete;
  DiskDevice& operator=(const DiskDevice&) = delete;
  virtual int Status() const { return handle_ ? 0 : -1; }
  static uint16_t SectorOfCx(uint32_t cx) { return cx & 0x3F; }
  static uint16_t CylinderOfCx(uint32_t cx) { return static_cast<uint16_t>(((cx >> 8) & 0xFF) | ((cx & 0xC0) << 2)); }
  static uint32_t AxOf(uint8_t function, uint8_t count) { return static_cast<uint32_t>(function) << 8 | count; }
  static uint32_t CxOf(uint16_t cylinder, uint16_t sector) {
    return static_cast<uint32_t>((cylinder & 0xFF) << 8 | ((cylinder >> 2) & 0xC0) | (sector & 0x3F));
  }
  static uint32_t DxOf(uint16_t head, uint16_t drive) { return static_cast<uint32_t>((head & 0xFF) << 8 | (drive & 0xFF)); }
  virtual int Reset();
  // The drive's geometry as counts: cylinders, heads, sectors per track (kind 0).
  virtual int Parameters(uint16_t drive, DiskLocation* out);
  virtual int Linear(const DiskLocation& at, LinearLocation* out);
  virtual int ResetBeforeDiskette(uint16_t drive);
  virtual int ProbeWriteProtect(uint16_t drive);
  virtual int ProbeDensity(uint16_t drive);
  // Reads at.kind sectors at the place into buffer; the BIOS status in *status.
  virtual int Read(void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status);
  virtual int Write(void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status);

 private:
  int Request(DiskRegs& regs, void* buffer, uint32_t size);
  int Transfer(uint8_t function, void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status);
  uint32_t handle_ = 0;
};

class BootLocator {
 public:
  BootLocator();
  virtual ~BootLocator() = default;
  virtual int Status() const { return status_; }
  virtual int HardDiskCount() const { return disks_; }
  virtual int DiskStatus() const { return disk_.Status(); }
  virtual int Rewind();
  // The next boot location, with its linear form when asked; -1 when there are no more.
  virtual int Next(DiskLocation* out, LinearLocation* linear);
  // The file name "%01X%03X%02X%02X.SRA" of a hard-disk location.
  static int FileNameOf(const DiskLocation& at, char* out, uint32_t size);

 private:
  int AddMasterBootRecords();
  int AddExtendedChains();
  int AddFirstFatPartition(uint16_t drive, const uint8_t* sector);
  int AddExtendedEntry(uint16_t drive, uint8_t* sector);
  RecordArray records_{26, sizeof(DiskLocation)};
  RecordArray partitions_{26, sizeof(PartitionRecord)};
  DiskDevice disk_;
  int disks_ = 0;
  int status_ = -1;
  bool inPartitions_ = false;
};

// Byte patterns of the boot and memory lists. Compiles text into out (64 bytes); the number of
// literal bytes, or -1 for an invalid pattern.
int CompilePattern(const char* text, uint8_t* out, uint32_t outSize);
// 0 when the compiled pattern occurs in the buffer, else -1.
int MatchPattern(const uint8_t* compiled, const uint8_t* buffer, uint32_t size);

}  // namespace umx
