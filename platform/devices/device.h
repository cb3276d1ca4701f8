#pragma once
// Device objects opened as "\\.\NAME": the stand-in for the host's loadable drivers. A device
// class answers the open of its name (and may refuse it, e.g. when its driver file is missing);
// each request passes the control code and the caller's input and output buffers unchanged. All
// requests are logged, and tests can make the Nth request to a device fail.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::devices {

using DeviceHandle = uint32_t;
inline constexpr DeviceHandle kInvalidDevice = 0xFFFFFFFFu;

// Error numbers the callers see (per thread, as the host reports them).
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorGenFailure = 31;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorInvalidFunction = 1;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidParameter = 87;

// One open instance of a device.
class Device {
 public:
  virtual ~Device() = default;
  // Serves one request. Returns false (with an error number in *error) when it failed.
  virtual bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                       uint32_t* returned, uint32_t* error) = 0;
};

// What Control answers for a request it refuses.
inline bool Refuse(uint32_t* error, uint32_t code) {
  *error = code;
  return false;
}

// What an open names: the text after "\\.\" and the bare device name taken from it (its last
// path component, e.g. "UMXMON32.VXD" of "C:\DREVIX\UMXMON32.VXD").
struct OpenRequest {
  std::string target;
  std::string name;
  uint32_t flags = 0;
};

// Makes a device for an open, or returns null (with *error) to refuse it.
using DeviceFactory = std::function<std::unique_ptr<Device>(const OpenRequest&, uint32_t* error)>;

// Registers a device class under a name compared without regard to case ("vwin32",
// "UMXMON32.VXD"). A later registration of the same name replaces the earlier one.
void RegisterDeviceClass(std::string_view name, DeviceFactory factory);
void UnregisterDeviceClass(std::string_view name);

// Opens "\\.\NAME" (or "\\.\path\NAME"). kInvalidDevice on failure, with the reason in LastError().
DeviceHandle OpenDevice(std::string_view path, uint32_t flags = 0);
bool DeviceIoControl(DeviceHandle handle, uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* returned);
bool CloseDevice(DeviceHandle handle);
uint32_t LastError();
// Number of device handles open now (tests check that nothing leaks).
int OpenDeviceCount();

// The request log: the requests to every device, in order; the most recent ones only, from
// kMaxLoggedRequests / 2 to kMaxLoggedRequests of them, once that many were made.
constexpr size_t kMaxLoggedRequests = 4096;
struct LoggedRequest {
  std::string device;            // the bare device name of the open
  uint32_t code = 0;
  std::vector<uint8_t> input;    // a copy of the input bytes (at most 4096)
  uint32_t inSize = 0, outSize = 0;
  bool ok = false;
};
std::vector<LoggedRequest> RequestLog();
void ClearRequestLog();

// Makes the nth request (1 = the next one) to the named device fail with the given error, once.
// nth = 0 makes the next open of that device fail instead.
void InjectFault(std::string_view device, int nth, uint32_t error = kErrorGenFailure);
void ClearFaults();

}  // namespace plat::devices
