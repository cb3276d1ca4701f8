#pragma once
// Shared by the OLE2 module's tests: documents written to a temporary folder and read back by
// python3-olefile and libgsf, the module run over them, and test macro databases from defbuild.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/macro_db.h"
#include "engine/ole2/ole2.h"
#include "engine/ole2/tests/memory_files.h"
#include "platform/core/crc32.h"
#include "platform/core/tests/command_output.h"
#include "tools/defbuild/defbuild.h"
#include "tools/docgen/docgen.h"

namespace engine::ole2test {

// Test programs run side by side: every file name carries the process id.
inline std::string WriteTemp(const docgen::Bytes& bytes, const std::string& name) {
  std::string path = ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
  FILE* f = fopen(path.c_str(), "wb");
  EXPECT_TRUE(f != nullptr);
  if (f) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  return path;
}

// path -> (size, CRC-32) of every stream, as olefile reads the file.
using StreamMap = std::map<std::string, std::pair<uint32_t, uint32_t>>;
inline StreamMap OlefileStreams(const docgen::Bytes& file) {
  std::string path = WriteTemp(file, "olefile_input.doc");
  std::string out = plat::core::test::CommandOutput(std::string("/usr/bin/python3 ") + ULBREK_OLE_DUMP + " '" + path + "' 2>&1");
  unlink(path.c_str());
  StreamMap m;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t nl = out.find('\n', pos);
    std::string line = out.substr(pos, nl - pos);
    pos = nl == std::string::npos ? out.size() : nl + 1;
    size_t t1 = line.find('\t'), t2 = line.rfind('\t');
    if (t1 == std::string::npos || t1 == t2) {
      ADD_FAILURE() << "olefile: " << line;
      continue;
    }
    m[line.substr(0, t1)] = {static_cast<uint32_t>(std::stoul(line.substr(t1 + 1, t2 - t1 - 1))),
                             static_cast<uint32_t>(std::stoul(line.substr(t2 + 1), nullptr, 16))};
  }
  return m;
}

inline std::string EntryPath(const std::vector<docgen::Entry>& entries, size_t i) {
  std::string p = entries[i].name;
  for (int parent = entries[i].parent; parent != 0; parent = entries[parent - 1].parent)
    p = entries[parent - 1].name + "/" + p;
  return p;
}

// What the generator put in: the same map built from the entries.
inline StreamMap GeneratedStreams(const std::vector<docgen::Entry>& entries) {
  StreamMap m;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].storage)
      m[EntryPath(entries, i)] = {static_cast<uint32_t>(entries[i].data.size()),
                                  plat::core::Crc32(entries[i].data.data(), entries[i].data.size())};
  return m;
}

// The module run over a file held in memory.
struct Session {
  Ole2MatchContext m{};
  std::vector<uint8_t> work;
  uint32_t handle = 0;
  Ole2Context& c() { return m.context; }

  Session(const docgen::Bytes& file, const uint8_t* excel5, const uint8_t* vba97, uint32_t workSize = 0xFFEF) {
    Ole2BuildCrcTable();
    handle = AddFile(file);
    FillSlots(&m.context);
    m.context.opcodesExcel5 = excel5;
    m.context.opcodesVba97 = vba97;
    work.resize(workSize);
    EXPECT_EQ(Ole2OpenWithBuffer(&m.context, handle, work.data(), workSize), 1);
  }
  const docgen::Bytes& File() { return FileOf(handle)->bytes; }
  void List() { Ole2Process(&m.context, kOle2List); }
  void Remove(uint32_t extra = 0) { Ole2Process(&m.context, kOle2Remove | extra); }
  std::vector<Ole2MacroEntry> Macros() {
    return std::vector<Ole2MacroEntry>(m.context.macros, m.context.macros + m.context.macroCount);
  }
};

// A macro database built by defbuild from source text and loaded through the memory host.
struct TestDatabase {
  MacroDatabase db{};
  explicit TestDatabase(const std::string& source) {
    defbuild::Output out;
    std::string error;
    EXPECT_TRUE(defbuild::BuildFromText(source, ".", &out, &error)) << error;
    uint32_t h = AddFile(out.macroDb);
    db.HostAlloc = &MemAlloc;
    db.HostFree = &MemFree;
    db.HostRead = &MemRead;
    db.HostSeek = &MemSeek;
    EXPECT_EQ(LoadMacroDatabase(&db, h), 1);
  }
  ~TestDatabase() { FreeMacroDatabase(&db); }
  const uint8_t* Excel5() const { return MacroChunkData(&db, kChunkOpcodesExcel5); }
  const uint8_t* Vba97() const { return MacroChunkData(&db, kChunkOpcodesVba97); }
};

}  // namespace engine::ole2test
