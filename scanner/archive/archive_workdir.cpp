#include "scanner/archive/archive_workdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/find.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/fs/windirs.h"
#include "platform/sync/wait.h"
#include "scanner/archive/archive_unpack.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {
namespace {

// Bounds of a folder tree an outside program filled.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxEntries = 200000;

// The tree below an open folder, walked on the host without following links (the DOS
// namespace follows them, and a link an archive brought along may point anywhere): everything
// removed, or only what is neither a plain file nor a folder. False when something stayed.
bool Sweep(int folder, bool everything, int depth, size_t* budget) {
  DIR* dir = fdopendir(folder);
  if (!dir) {
    close(folder);
    return false;
  }
  bool ok = true;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (*budget == 0) {
      ok = false;
      break;
    }
    --*budget;
    names.push_back(name);
  }
  const int fd = dirfd(dir);
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      const int sub = depth < kMaxDepth ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (sub < 0 || !Sweep(sub, everything, depth + 1, budget)) ok = false;
      if (everything && unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
    } else if (!S_ISREG(st.st_mode) || everything) {
      if (unlinkat(fd, name.c_str(), 0) != 0) ok = false;
    }
  }
  closedir(dir);
  return ok;
}

bool SweepHost(const std::string& hostFolder, bool everything) {
  const int fd = open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  size_t budget = kMaxEntries;
  return Sweep(fd, everything, 0, &budget);
}

bool IsRealFolder(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RecordPath() {
  return plat::fs::HostFromDos(plat::fs::TempDirectory()).value_or(std::string()) + "/" + kWorkRecordName;
}

void RecordWorkDirectory(const std::string& path) {
  std::ofstream(RecordPath(), std::ios::trunc) << getpid() << "\n" << path << "\n";
}

// Whether the process is a scanner that still runs (a process id may be taken again).
bool ScannerRuns(pid_t pid) {
  if (pid <= 0 || pid == getpid() || kill(pid, 0) != 0) return false;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  return std::getline(comm, name) && name == "QTX95";
}

}  // namespace

std::string WorkDirectoryPath(const std::string& archiveName) {
  std::string name = archiveName;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return plat::fs::TempDirectory() + name + ".QTX";
}

namespace {

std::string MakeWorkDirectory(const std::string& path) {
  if (plat::fs::CreateDirectory(path)) return path;
  // Left by a scan that was cut short: nothing in it belongs to this archive.
  const std::string host = plat::fs::HostFromDos(path).value_or(std::string());
  if (!host.empty() && IsRealFolder(host) && SweepHost(host, true)) return path;
  const std::string stem = path.substr(0, path.size() - 4);  // without ".QTX"
  for (int n = 1; n <= 99; ++n) {
    const std::string fresh = stem + "~" + std::to_string(n) + ".QTX";
    if (plat::fs::CreateDirectory(fresh)) return fresh;
  }
  return {};
}

}  // namespace

std::string CreateWorkDirectory(const std::string& path) {
  const std::string made = MakeWorkDirectory(path);
  if (!made.empty()) RecordWorkDirectory(made);
  return made;
}

void RemoveStaleWorkDirectory() {
  std::ifstream record(RecordPath());
  pid_t pid = 0;
  std::string path;
  if (!(record >> pid) || !std::getline(record >> std::ws, path) || ScannerRuns(pid)) return;
  record.close();
  // Only a folder of the temporary directory is ever recorded.
  const std::string temp = plat::fs::TempDirectory();
  if (path.size() > temp.size() && path.compare(0, temp.size(), temp) == 0 &&
      path.find('\\', temp.size()) == std::string::npos) {
    RemoveFolderTree(path);
  }
  unlink(RecordPath().c_str());
}

bool WriteBatchFile(const std::string& workDirectory, const std::string& command) {
  const plat::fs::FileHandle h = plat::fs::OpenFile(workDirectory + "\\" + kBatchFileName, plat::fs::kAccessWrite,
                                                    plat::fs::kShareNone, plat::fs::Disposition::kCreateAlways);
  if (h == plat::fs::kInvalidFile) return false;
  const std::string text = BatchFileText(command);
  uint32_t done = 0;
  const bool ok = plat::fs::WriteFile(h, text.data(), static_cast<uint32_t>(text.size()), &done) && done == text.size();
  plat::fs::CloseFile(h);
  return ok;
}

void RemoveNonPlainEntries(const std::string& workDirectory) {
  const std::string host = plat::fs::HostFromDos(workDirectory).value_or(std::string());
  if (!host.empty()) SweepHost(host, false);
}

bool RemoveFolderTree(const std::string& dosFolder) {
  const std::string host = plat::fs::HostFromDos(dosFolder).value_or(std::string());
  if (host.empty() || !IsRealFolder(host)) return false;
  return SweepHost(host, true) && rmdir(host.c_str()) == 0;
}

int DeleteExtractedFiles(const char* pattern) {
  plat::fs::FindData found;
  const plat::fs::FindHandle search = plat::fs::FindFirst(pattern, plat::fs::kFindAll, &found);
  if (search == plat::fs::kInvalidFind) return 1;
  const std::string folder = PatternFolder(pattern);
  size_t left = kMaxEntries;
  do {
    if (left-- == 0) break;  // the sweep before the removal takes the rest
    if (found.attributes & plat::fs::kAttrDirectory) {
      if (found.name != "." && found.name != "..") RemoveFolderTree(folder + found.name);
    } else {
      plat::fs::DeleteFile(folder + found.name);
    }
  } while (plat::fs::FindNext(search, &found));
  plat::fs::FindClose(search);
  return 1;
}

bool RemoveWorkDirectory(const std::string& path) {
  // What the DOS namespace could not see (names an unpacker made that differ only in case).
  const std::string host = plat::fs::HostFromDos(path).value_or(std::string());
  if (!host.empty() && IsRealFolder(host)) SweepHost(host, true);
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (plat::fs::RemoveDirectory(path)) {
      unlink(RecordPath().c_str());
      return true;
    }
    plat::sync::Sleep(500);
  }
  return false;
}

}  // namespace qtx
