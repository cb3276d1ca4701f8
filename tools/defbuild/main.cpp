// defbuild SOURCE OUTDIR [--emulation FILE] [--manifest FILE] [--fuzz-seed FILE]
// Writes OUTDIR/QTXBIN.DEF and OUTDIR/QTXMACRO.DEF and prints the manifest.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/defbuild/defbuild.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

int Usage() {
  fprintf(stderr, "usage: defbuild SOURCE OUTDIR [--emulation FILE] [--manifest FILE] [--fuzz-seed FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string source = argv[1], outDir = argv[2], manifestPath, seedPath, emulation;
  // An option without its value matches none of the tests and ends in Usage. When an option is
  // repeated, the last value wins.
  for (int i = 3; i < argc; ++i) {
    if (!strcmp(argv[i], "--manifest") && i + 1 < argc) manifestPath = argv[++i];
    else if (!strcmp(argv[i], "--fuzz-seed") && i + 1 < argc) seedPath = argv[++i];
    else if (!strcmp(argv[i], "--emulation") && i + 1 < argc) emulation = argv[++i];
    else return Usage();
  }
  std::ifstream in(source);
  if (!in) {
    fprintf(stderr, "defbuild: cannot read %s\n", source.c_str());
    return 1;
  }
  // The extra parentheses keep the compiler from reading this line as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A source of db/qtx.txt gives "db", and a bare qtx.txt gives ".".
  std::string baseDir = source.find('/') == std::string::npos ? "." : source.substr(0, source.rfind('/'));
  defbuild::Output out;
  std::string error;
  defbuild::Source src;
  bool ok = defbuild::ParseSource(text, baseDir, &src, &error);
  // Has to follow the parse, which fills src. The path replaces the source's own and is used as
  // given, without baseDir.
  if (ok && !emulation.empty()) src.emulationFile = emulation;
  if (!ok || !defbuild::Build(src, &out, &error)) {
    fprintf(stderr, "defbuild: %s: %s\n", source.c_str(), error.c_str());
    return 1;
  }
  // Nothing is written until both databases have been built, so an error in the source leaves
  // earlier output files alone.
  if (!WriteFile(outDir + "/QTXBIN.DEF", out.signatureDb) || !WriteFile(outDir + "/QTXMACRO.DEF", out.macroDb)) {
    fprintf(stderr, "defbuild: cannot write to %s\n", outDir.c_str());
    return 1;
  }
  std::string manifest = defbuild::FormatManifest(out.manifest);
  fputs(manifest.c_str(), stdout);
  // The manifest has already gone to the standard output; the file is an additional copy of the
  // same text.
  if (!manifestPath.empty() && !WriteFile(manifestPath, std::vector<uint8_t>(manifest.begin(), manifest.end()))) return 1;
  if (!seedPath.empty()) {
    // A fuzz seed: u32 length of QTXBIN.DEF, then both files.
    std::vector<uint8_t> seed(4);
    uint32_t n = static_cast<uint32_t>(out.signatureDb.size());
    // Low byte first: a length of 0x1234 is stored as 34 12 00 00. It tells a reader where the
    // second database starts.
    for (int i = 0; i < 4; ++i) seed[i] = static_cast<uint8_t>(n >> (8 * i));
    seed.insert(seed.end(), out.signatureDb.begin(), out.signatureDb.end());
    seed.insert(seed.end(), out.macroDb.begin(), out.macroDb.end());
    if (!WriteFile(seedPath, seed)) return 1;
  }
  return 0;
}
