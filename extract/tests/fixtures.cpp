/*
 * Runs an extractor on files made for a test and keeps what it reports about each member. RunWith
 * points g_current at a local Extraction and installs Record as the observer; during the run each
 * report is appended there, and the result is returned by value. Because that pointer and the
 * observer are shared by the whole process, runs must not overlap. The other helpers make folders,
 * files and sample data, the samples being seeded so that a test can build the same bytes again.
 */
#include "extract/tests/fixtures.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "extract/extract.h"
#include "extract/hosts/file_host.h"
#include "platform/root/root.h"

namespace extract::testing {

namespace {
// Points into RunWith's stack frame, so it is set only while an extractor runs.
Extraction* g_current = nullptr;

void Record(const MemberReport& r) {
  // The names become strings here, so the members stay valid after the extractor has returned.
  if (g_current) g_current->members.push_back({r.name, r.outcome, r.why, r.outputName, DescribeFailure(r)});
}

Extraction RunWith(int (*extractor)(const char*, const char*), const std::string& archive, const std::string& dest) {
  Extraction e;
  g_current = &e;
  SetExtractorHost(&hosts::FileHost());
  SetMemberObserver(Record);
  e.result = extractor(archive.c_str(), dest.c_str());
  // Observer and pointer are cleared before e goes out of scope, so a later report cannot reach a
  // dead object. The host stays set.
  SetMemberObserver(nullptr);
  g_current = nullptr;
  return e;
}
}  // namespace

std::string ScratchDir(const std::string& name) {
  // One root serves the whole process, and the serial keeps folders apart when a name is reused:
  // "arjm" twice gives scratch-1-arjm and scratch-2-arjm if they are the first two.
  static const std::string root = plat::root::MakeTestRoot();
  static int serial = 0;
  const std::string dir = root + "/scratch-" + std::to_string(++serial) + "-" + name;
  mkdir(dir.c_str(), 0755);
  return dir;
}

Bytes ReadFile(const std::string& path) {
  Bytes out;
  FILE* f = fopen(path.c_str(), "rb");
  // A file that cannot be opened reads as empty; Exists tells a missing file from an empty one.
  if (!f) return out;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

void WriteFile(const std::string& path, const Bytes& data) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  // Empty data still creates the file, or cuts an old one to nothing.
  if (!data.empty()) fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) { mkdir(path.c_str(), 0755); }

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // Subfolders are listed too. readdir promises no order, hence the sort that lets tests
      // compare whole lists.
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int Shell(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A shell that did not exit normally, killed by a signal for instance, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes TextSample(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"virus ", "scan ", "archive ", "member ", "window ", "the ", "of ",
                                       "MZ", "\r\n", "0000", "    ", "QTX95 ", "report ", "drive "};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const unsigned pick = rng() % 20;
    // Picks 0 to 13 index the 14 words directly, so this bound must change with the table. Of the
    // 20 picks, three give a number and three a run of 1 to 40 equal bytes.
    if (pick < 14) {
      for (const char* p = kWords[pick]; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
    } else if (pick < 17) {
      const std::string n = std::to_string(rng() % 100000);
      out.insert(out.end(), n.begin(), n.end());
    } else {
      out.insert(out.end(), 1 + rng() % 40, static_cast<uint8_t>(rng()));
    }
  }
  // The last piece may overshoot, so it is cut to the exact size.
  out.resize(size);
  return out;
}

Bytes RandomSample(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

Bytes DosStub(uint16_t pages, uint16_t lastPageBytes) {
  // A last-page count of 0 means a full page. Otherwise the last page is partial: 2 pages with 300
  // bytes make 512 + 300 = 812.
  const size_t length = pages == 0 ? lastPageBytes : lastPageBytes == 0 ? 512u * pages : 512u * (pages - 1) + lastPageBytes;
  // At least 64 bytes are allocated so that the six header writes fit even a tiny length; the
  // resize below then restores the length asked for.
  Bytes stub(std::max<size_t>(length, 64), 0x90);
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[2] = static_cast<uint8_t>(lastPageBytes);
  stub[3] = static_cast<uint8_t>(lastPageBytes >> 8);
  stub[4] = static_cast<uint8_t>(pages);
  stub[5] = static_cast<uint8_t>(pages >> 8);
  stub.resize(length);
  return stub;
}

// With duplicate names the first reported member wins. A missing name looks like a failure with
// reason kNone, so use Has to tell whether a member was reported at all.
Extraction::Member Extraction::Of(const std::string& name) const {
  for (const Member& m : members) {
    if (m.name == name) return m;
  }
  return {"", MemberOutcome::kFailed, Failure::kNone, "", ""};
}

MemberOutcome Extraction::OutcomeOf(const std::string& name) const { return Of(name).outcome; }

bool Extraction::Has(const std::string& name) const {
  for (const Member& m : members) {
    if (m.name == name) return true;
  }
  return false;
}

Extraction RunZip(const std::string& archive, const std::string& dest) { return RunWith(ExtractZipArchive, archive, dest); }
Extraction RunArj(const std::string& archive, const std::string& dest) { return RunWith(ExtractArjArchive, archive, dest); }

}  // namespace extract::testing
