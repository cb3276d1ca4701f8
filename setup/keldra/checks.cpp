// The three checks of the installer's scan, through the engine library's exports.
#include <cstring>

#include "engine/lib/qtxengnt.h"
#include "platform/fs/file.h"
#include "setup/keldra/keldra.h"

namespace keldra {
namespace {

// The name buffer receives at most the record's 32-byte name.
void CopyName(const QtxVirusResult& result, char* name) {
  // A caller that wants only the status may pass null.
  if (!name) return;
  // The name may fill all 32 bytes without a terminator, so the search stops at the field's end
  // and the caller's buffer needs 33 bytes.
  size_t n = strnlen(result.name, sizeof result.name);
  memcpy(name, result.name, n);
  name[n] = '\0';
}

}  // namespace

extern "C" PLAT_STDCALL int CheckMemoryForVirus(ui::Hwnd progressWindow, uint32_t progressMessage, char* name) {
  QtxMemoryAreaList list{};
  QtxVirusResult result{};
  // Every answer but 1 becomes 0, and name is then left as it was.
  if (VTR_CheckMemory(progressWindow, progressMessage, &list, &result) != 1) return 0;
  CopyName(result, name);
  return kStatusVirusFound;
}

extern "C" PLAT_STDCALL int CheckDriveForVirus(const char* drive, char* name) {
  QtxDriveCheckRecord request{drive, 0};
  // The area list gets a zeroed block of 88 bytes; the assertion stops the build if the type
  // outgrows it.
  alignas(4) uint8_t areas[88] = {};
  static_assert(sizeof(QtxDriveAreaList) <= sizeof areas);
  QtxVirusResult result{};
  uint16_t status = VTR_CheckDrive(&request, reinterpret_cast<QtxDriveAreaList*>(areas), &result);
  if (status == kStatusVirusFound) CopyName(result, name);
  return status;
}

extern "C" PLAT_STDCALL int CheckFileForVirus(const char* path, char* name) {
  namespace fs = plat::fs;
  fs::FileHandle h = fs::OpenFile(path, fs::kAccessRead, fs::kShareNone, fs::Disposition::kOpenExisting);
  if (h == fs::kInvalidFile) return kStatusCannotOpen;
  int64_t size = fs::FileSize(h);
  QtxFileCheckRecord request{};
  request.handle = h;
  request.path = path;
  // The record's size has 32 bits: a negative size becomes 0, and a 5 GB file is given as
  // 0xFFFFFFFF.
  request.size = size < 0 ? 0 : static_cast<uint32_t>(size > 0xFFFFFFFF ? 0xFFFFFFFF : size);
  request.requestOptions = 1;
  QtxVirusResult result{};
  uint16_t status = VTR_CheckFile(&request, &result);
  // The request carries this handle, so it stays open until the engine has answered.
  fs::CloseFile(h);
  if (status == kStatusVirusFound) CopyName(result, name);
  return status;
}

}  // namespace keldra
