/*
 * Gives the engine its host functions on top of POSIX calls and loads the two databases through
 * them. The engine receives a table of function pointers and passes back file descriptors, widened
 * to 32 bits, as its handles. Failures are turned into the engine's own result codes. A failed
 * read also raises a counter shared by the whole process, so a caller resets it before a file and
 * looks at it afterwards.
 */
#include "tools/enginecheck/posix_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/engine.h"

namespace enginecheck {

namespace {

using namespace engine;

uint32_t g_readErrors = 0;

// The mode 0644 takes effect only when Create adds O_CREAT.
uint32_t Open(const char* path, int flags) {
  if (!path) return kHostBadHandle;
  int fd = open(path, flags | O_CLOEXEC, 0644);
  return fd < 0 ? kHostBadHandle : static_cast<uint32_t>(fd);
}

// A size of 0 still asks for one byte, so a null result means that memory ran out. The block comes
// back zeroed.
void* ENGINE_HOSTCALL Alloc(uint32_t size) { return calloc(1, size ? size : 1); }
uint16_t ENGINE_HOSTCALL Free(void* block) {
  free(block);
  return 0;
}
uint32_t ENGINE_HOSTCALL OpenRead(const char* path) { return Open(path, O_RDONLY); }
uint32_t ENGINE_HOSTCALL OpenUpdate(const char* path) { return Open(path, O_RDWR); }
uint32_t ENGINE_HOSTCALL Create(const char* path) { return Open(path, O_WRONLY | O_CREAT | O_TRUNC); }

// Repeats until `count` bytes are in, since one read may deliver fewer, and retries after a
// signal. A short result therefore means the end of the file. On an error the bytes already read
// are not reported.
uint32_t ENGINE_HOSTCALL Read(uint32_t handle, void* buffer, uint32_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = read(static_cast<int>(handle), out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ++g_readErrors;
      return kHostFailure;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint32_t ENGINE_HOSTCALL Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) return kHostBadPosition;
  off_t at = lseek(static_cast<int>(handle), offset, whence);
  // The offset must fit the 32-bit result, with 0xFFFFFFFF itself excluded.
  return at < 0 || at > 0xFFFFFFFE ? kHostBadPosition : static_cast<uint32_t>(at);
}

uint32_t ENGINE_HOSTCALL Write(uint32_t handle, const void* buffer, uint32_t count) {
  ssize_t n = write(static_cast<int>(handle), buffer, count);
  return n < 0 ? kHostFailure : static_cast<uint32_t>(n);
}

uint16_t ENGINE_HOSTCALL Close(uint32_t handle) { return close(static_cast<int>(handle)) == 0 ? 0 : kHostFailure; }
void ENGINE_HOSTCALL Idle(uint16_t) {}
int32_t ENGINE_HOSTCALL DiskOpen(const char*, DriveAreaList*) { return -1; }
uint16_t ENGINE_HOSTCALL DiskRead(int32_t, void*, uint16_t, uint16_t, uint16_t, uint16_t) { return kHostFailure; }
uint16_t ENGINE_HOSTCALL DiskQuery() { return 0; }
uint16_t ENGINE_HOSTCALL DiskClose(int32_t) { return kHostFailure; }

}  // namespace

HostInterface PosixHostInterface() {
  // The initialisers are positional and must keep the order of the fields in HostInterface.
  return HostInterface{&Alloc, &Free, &OpenRead, &OpenUpdate, &Create, &Read,     &Seek,
                       &Write, &Close, &Idle,    &DiskOpen,   &DiskRead, &DiskQuery, &DiskClose};
}

uint32_t ReadErrors() { return g_readErrors; }
void ResetReadErrors() { g_readErrors = 0; }

bool LoadDatabases(const std::string& dbDir, DatabasePaths& paths, engine::EngineInfo& info) {
  paths.signatures = dbDir + "/QTXBIN.DEF";
  paths.macros = dbDir + "/QTXMACRO.DEF";
  info = engine::EngineInfo{};
  info.hostWord = 32;
  info.hostByte = 8;
  info.signatureDbPath = paths.signatures.c_str();
  info.macroDbPath = paths.macros.c_str();
  info.host = PosixHostInterface();
  return engine::LoadSignatureDatabase(&info) != 0;
}

}  // namespace enginecheck
