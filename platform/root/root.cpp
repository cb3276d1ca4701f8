#include "platform/root/root.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/root/system_disk.h"

namespace plat::root {
namespace {

std::mutex g_mutex;
std::string g_path;

// Test roots this process made; removed when it exits (not by its children, which inherit the
// root through the environment).
std::vector<std::string>* g_testRoots = nullptr;
pid_t g_testRootOwner = 0;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

void RemoveTestRoots() {
  if (!g_testRoots || getpid() != g_testRootOwner) return;
  if (getenv("ULBREK_KEEP_TEST_ROOTS")) return;
  for (const std::string& r : *g_testRoots) nftw(r.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void MakeDir(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
    fprintf(stderr, "ulbrek: cannot create %s: %s\n", path.c_str(), strerror(errno));
  }
}

void MakeDirs(const std::string& path, mode_t mode) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') MakeDir(path.substr(0, i), mode);
  }
  MakeDir(path, mode);
}

void WriteIfMissing(const std::string& path, const std::string& text) {
  if (access(path.c_str(), F_OK) == 0) return;
  std::string tmp = path + ".new";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return;
  fputs(text.c_str(), f);
  fclose(f);
  if (rename(tmp.c_str(), path.c_str()) != 0) unlink(tmp.c_str());
}

// The drives of a root that tests make: the system drive and the host's files, no disk.
const char kTestDrives[] =
    "; Drive letters of this system root. Path is relative to the root or absolute.\n"
    "; Type: removable, fixed, remote, cdrom. Optional: Bios, Image, Cylinders, Heads, Sectors.\n"
    "[C]\nPath=c\nType=fixed\n\n"
    "[D]\nPath=/\nType=fixed\n";

// A user's root: the system drive also is the first hard disk, whose boot areas lie in the
// image under disks/.
std::string InstalledDrives() {
  return std::string(
             "; Drive letters of this system root. Path is relative to the root or absolute.\n"
             "; Type: removable, fixed, remote, cdrom. Optional: Bios, Image, Cylinders, Heads, Sectors.\n"
             "; C: is the first hard disk (Bios=0x80): its boot areas are the image disks/") +
         kSystemDiskImage + ".\n[C]\nPath=c\nType=fixed\nBios=0x80\nImage=" + kSystemDiskImage +
         "\nCylinders=" + std::to_string(kSystemDiskCylinders) + "\nHeads=" + std::to_string(kSystemDiskHeads) +
         "\nSectors=" + std::to_string(kSystemDiskSectors) + "\n\n[D]\nPath=/\nType=fixed\n";
}

const char kTestSystem[] =
    "; Settings of the host-system stand-ins.\n"
    "[Version]\nPlatform=1\nMajor=4\nMinor=0\nBuild=950\n";

// A user's root also names the platform's viewer programs, beside the suite's programs.
const char kInstalledSystem[] =
    "; Settings of the host-system stand-ins.\n"
    "[Version]\nPlatform=1\nMajor=4\nMinor=0\nBuild=950\n\n"
    "; The programs that stand for the system's text viewer and help viewer. A bare name is one\n"
    "; of the platform's programs and gets DOS paths; a host program (an absolute path such as\n"
    "; /usr/bin/less) gets host paths.\n"
    "[Programs]\nNotepad=TEXTVIEW\nWinHelp=HELPVIEW\n";

const char kEmptyHive[] = "REGEDIT4\n\n";
// A user's machine has the system's own keys that programs open and expect to be there: the
// programs started with Windows.
const char kInstalledMachineHive[] =
    "REGEDIT4\n\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\n\n";

// Test roots leave out what a test sets up itself when it needs it: the disk image (boot-area
// checks would otherwise read it in every scan), the viewer programs (a headless test has no
// one to close them) and the system's registry keys.
void Populate(const std::string& root, bool forTests) {
  MakeDirs(root, 0700);
  chmod(root.c_str(), 0700);
  for (const char* sub : {"registry", "disks", "run", "c", "c/WINDOWS", "c/WINDOWS/SYSTEM", "c/WINDOWS/TEMP"}) {
    MakeDir(root + "/" + sub, 0700);
  }
  std::string drives = root + "/drives.ini";
  if (!forTests && access(drives.c_str(), F_OK) != 0) {
    std::string image = root + "/disks/" + kSystemDiskImage;
    if (access(image.c_str(), F_OK) != 0 && !WriteSystemDiskImage(image)) {
      fprintf(stderr, "ulbrek: cannot write %s: %s\n", image.c_str(), strerror(errno));
    }
  }
  WriteIfMissing(drives, forTests ? std::string(kTestDrives) : InstalledDrives());
  WriteIfMissing(root + "/system.ini", forTests ? kTestSystem : kInstalledSystem);
  WriteIfMissing(root + "/registry/HKLM.reg", forTests ? kEmptyHive : kInstalledMachineHive);
  WriteIfMissing(root + "/registry/HKCU.reg", kEmptyHive);
}

std::string FromEnvironment() {
  if (const char* r = getenv("ULBREK_ROOT"); r && *r) return r;
  if (const char* x = getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ulbrek";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/ulbrek";
}

}  // namespace

const std::string& Path() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_path.empty()) {
    std::string p = FromEnvironment();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    Populate(p, false);
    g_path = p;
  }
  return g_path;
}

std::string HostPath(std::string_view relative) {
  std::string p = Path();
  p += '/';
  p += relative;
  return p;
}

std::string MakeTestRoot() {
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ulbrek-root-XXXXXX";
  std::string path = templ;
  if (!mkdtemp(path.data())) {
    perror("mkdtemp");
    abort();
  }
  setenv("ULBREK_ROOT", path.c_str(), 1);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_testRoots) {
      g_testRoots = new std::vector<std::string>;
      g_testRootOwner = getpid();
      atexit(RemoveTestRoots);
    }
    g_testRoots->push_back(path);
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Populate(path, true);
    g_path = path;
  }
  return path;
}

void Forget() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_path.clear();
}

}  // namespace plat::root
