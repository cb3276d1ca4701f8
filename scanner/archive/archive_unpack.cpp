#include "scanner/archive/archive_unpack.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/fs/names.h"
#include "platform/fs/path.h"
#include "platform/fs/windirs.h"
#include "platform/proc/command_interpreter.h"
#include "platform/proc/unpackers.h"

namespace qtx {
namespace {

// In the order of the types, from kArchiveArc.
constexpr const char* kArchiveTexts[] = {".ARC", ".ARJ", ".LZH", ".PAK", ".ZIP", ".ZOO", ".SQZ", ".SDN"};
constexpr int kArchiveTypes = static_cast<int>(std::size(kArchiveTexts));

struct Unpacker {
  int type;
  const char* program;  // looked for
  const char* prefix;   // the command up to the archive's path
  const char* middle;   // between the path and the mask
};
// In the order they are tried.
constexpr Unpacker kUnpackers[] = {
    {kArchiveArc, "pkunpak.exe", "pkunpak -r ", ""}, {kArchiveArc, "arc.exe", "arc ewo ", ""},
    {kArchiveArc, "arce.exe", "arce ", " /Q /5 "},   {kArchiveArj, "arj.exe", "arj e ", ""},
    {kArchiveLzh, "lha.exe", "lha e ", ""},          {kArchivePak, "pak.exe", "pak E ", ""},
    {kArchiveZip, "pkunzip.exe", "pkunzip /O ", ""}, {kArchiveZoo, "zoo.exe", "zoo e ", ""},
    {kArchiveSqz, "sqz.exe", "sqz e ", ""},          {kArchiveSdn, "sdn.exe", "sdn e ", ""},
};

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : plat::fs::UpperName(name.substr(dot));
}

plat::proc::Process g_unpacker;
std::atomic<bool> g_waiting{false};

}  // namespace

int GetArchiveType(const char* name) {
  if (!name) return kNoArchive;
  for (int i = 0; i < kArchiveTypes; ++i)
    if (strstr(name, kArchiveTexts[i])) return kArchiveArc + i;
  return kNoArchive;
}

const char* ArchiveText(int type) {
  return type >= kArchiveArc && type < kArchiveArc + kArchiveTypes ? kArchiveTexts[type - kArchiveArc] : "";
}

void AddArchiveExtension(std::string& list, int& flag, const std::string& name) {
  const std::string ext = ExtensionOf(name);
  if (ext.empty()) return;
  // Entries each begin with their dot: ".ARC" is not taken for a part of ".ARCHIVE".
  bool present = false;
  for (size_t i = 0; i < list.size();) {
    size_t next = list.find('.', i + 1);
    if (next == std::string::npos) next = list.size();
    if (list.compare(i, next - i, ext) == 0) present = true;
    i = next;
  }
  if (!present) list += ext;
  flag = 1;
}

int BuildUnpackCommand(int type, const char* shortPath, std::string* command) {
  if (!*ArchiveText(type) || !shortPath) return 0;
  // Work directories lie in the temporary directory: nothing there is ever an unpacker.
  const std::string temp = plat::fs::HostFromDos(plat::fs::TempDirectory()).value_or(std::string());
  for (const Unpacker& u : kUnpackers) {
    if (u.type != type || plat::proc::FindUnpacker(u.program, temp).empty()) continue;
    *command = std::string(u.prefix) + shortPath + u.middle + kMemberMask;
    return 1;
  }
  return 0;
}

std::string BatchFileText(const std::string& command) { return command + "\r\n"; }

bool RunUnpackBatch() {
  g_unpacker = plat::proc::StartCommandInterpreter(std::string("command.com /C ") + kBatchFileName,
                                                   plat::proc::StartOptions{plat::proc::kShowHidden, {}});
  return g_unpacker.Valid();
}

plat::proc::Process& UnpackerProcess() { return g_unpacker; }

bool WaitingForUnpacker() { return g_waiting; }

bool WaitForUnpacker() {
  if (!g_unpacker.Valid()) return false;
  bool unpacked = false;
  g_waiting = true;
  const uint32_t waited = g_unpacker.Wait(kUnpackerTimeoutMs);
  g_waiting = false;
  if (waited == plat::proc::kWaitObject0) {
    unpacked = g_unpacker.ExitCode() == 0;
  } else {
    // Still running: end it (and the unpacker it runs), so that nothing writes into the work
    // directory while its members are scanned and removed.
    g_unpacker.Terminate(1);
    g_unpacker.Wait();
  }
  g_unpacker = plat::proc::Process();
  return unpacked;
}

}  // namespace qtx
