#pragma once
// The bundled test databases, loaded once into the engine through the test host, for the fuzz
// targets of the engine's checks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tests/test_host.h"

namespace fuzz {

inline std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) abort();
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

// Loads QTXBIN.DEF and QTXMACRO.DEF from the folder with the host as the engine's host;
// aborts when the load fails. The info must outlive every check.
inline void LoadTestDatabase(const std::string& folder, const engine::HostInterface& host, uint16_t options,
                             engine::EngineInfo* info) {
  engine::testing::TestHost& t = engine::testing::TestHost::Get();
  t.PutFile("C:\\QTXBIN.DEF", ReadHostFile(folder + "/QTXBIN.DEF"));
  t.PutFile("C:\\QTXMACRO.DEF", ReadHostFile(folder + "/QTXMACRO.DEF"));
  t.FillInfo(info, "C:\\QTXBIN.DEF", "C:\\QTXMACRO.DEF", options);
  info->host = host;
  if (engine::LoadSignatureDatabase(info) != 1) abort();
  // Unloaded at exit, so that the leak checker sees the database's memory given back.
  static engine::EngineInfo* loaded = info;
  loaded = info;
  atexit([] { engine::UnloadDatabase(loaded); });
}

}  // namespace fuzz
