// Load time of a signature database with 10,000 records (and its macro database), read through
// the platform's files. For scale it also times clamscan loading the same 10,000 byte patterns
// as a hex-signature database, when clamscan is installed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/signature_db.h"
#include "engine/tests/test_host.h"
#include "tools/defbuild/defbuild.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Gives a distinct 13-character text for each index and its hex form of two digits per byte. Index
// 1 gives "SIG00001-79B1", where 79B1 is the low 16 bits of the multiplier.
std::string Pattern(int i, std::string* hex) {
  char text[32];
  snprintf(text, sizeof text, "SIG%05d-%04X", i, (i * 2654435761u) & 0xFFFF);
  std::string s = text;
  hex->clear();
  for (unsigned char c : s) {
    char h[3];
    snprintf(h, sizeof h, "%02x", c);
    *hex += h;
  }
  return s;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? atoi(argv[1]) : 10000;
  int rounds = argc > 2 ? atoi(argv[2]) : 20;
  // The limit leaves 16 records of headroom above the number generated.
  std::string src = "record-limit " + std::to_string(records + 16) + "\n";
  std::string ndb;
  for (int i = 0; i < records; ++i) {
    std::string hex;
    std::string p = Pattern(i, &hex);
    // Names shared by families of ten, as variants are.
    src += "record Bench-" + std::to_string(i / 10) + "\n  flags com exe\n  second com1 mz1\n  search 512\n";
    // Splits the text around the dash at index 8: "SIG00001-79B1" becomes "SIG00001", a gap of 1,
    // and "79B1". The fixed cut relies on five-digit indices, so up to 99999.
    src += "  pattern \"" + p.substr(0, 8) + "\" gap 1 \"" + p.substr(9) + "\"\n";
    // In the ClamAV format 0 means any file type and * any offset. The hex holds all 13 bytes,
    // dash included.
    ndb += "Bench." + std::to_string(i) + ":0:*:" + hex + "\n";
  }
  defbuild::Output out;
  std::string error;
  if (!defbuild::BuildFromText(src, ".", &out, &error)) {
    fprintf(stderr, "dbload: %s\n", error.c_str());
    return 1;
  }
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/dbload.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string sig = std::string(dir) + "/QTXBIN.DEF", macro = std::string(dir) + "/QTXMACRO.DEF";
  WriteFile(sig, out.signatureDb);
  WriteFile(macro, out.macroDb);

  engine::testing::TestHost& host = engine::testing::TestHost::Get();
  std::vector<double> times;
  uint64_t held = 0, work = 0;
  for (int r = 0; r < rounds; ++r) {
    host.Reset();
    engine::EngineInfo info;
    host.FillInfo(&info, sig.c_str(), macro.c_str());
    auto t0 = Clock::now();
    int ok = engine::LoadSignatureDatabase(&info);
    // Inside the timed span, so the figure covers the resident names as well as the load.
    int names = engine::NameSegmentControl('B');
    auto t1 = Clock::now();
    if (!ok || !names || info.status != 0) {
      fprintf(stderr, "dbload: load failed with status %u\n", info.status);
      return 1;
    }
    times.push_back(Ms(t0, t1));
    // Both memory figures must be read before UnloadDatabase. They are overwritten each round, so
    // the last round's values are printed.
    held = host.LiveBytes();
    work = engine::g_database.work.size;
    engine::UnloadDatabase(&info);
  }
  // Sorting puts the best time first and the median at size / 2. With 20 rounds that is index 10,
  // the upper of the two middle values.
  std::sort(times.begin(), times.end());
  printf("engine: %d records, %zu bytes, load + resident names: median %.3f ms, best %.3f ms (%d rounds)\n", records,
         out.signatureDb.size(), times[times.size() / 2], times[0], rounds);
  printf("engine: memory held while loaded: %.1f KB, of which work memory %.1f KB\n", held / 1024.0, work / 1024.0);

  if (access("/usr/bin/clamscan", X_OK) == 0) {
    std::string db = std::string(dir) + "/bench.ndb", empty = std::string(dir) + "/empty";
    std::ofstream(db) << ndb;
    std::ofstream(empty) << "";
    // The child inherits a copy of the stdio buffer, and its freopen would write pending lines out
    // a second time.
    fflush(stdout);
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execl("/usr/bin/clamscan", "clamscan", "--no-summary", "-d", db.c_str(), empty.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the parent's exit
      // handlers or flushing its copied buffers.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Taken after waitpid, so the time includes fork and process start as well as the load.
    auto t1 = Clock::now();
    printf("clamscan: the same %d patterns as a hex database, whole run (load and one empty file): %.1f ms\n", records,
           Ms(t0, t1));
    unlink(db.c_str());
    unlink(empty.c_str());
  }
  unlink(sig.c_str());
  unlink(macro.c_str());
  // rmdir removes only an empty folder, so the files are unlinked first.
  rmdir(dir);
  return 0;
}
