/*
 * Runs the two database writers over one parsed source and turns their counts into text. Both
 * writers share the manifest inside the output: it is cleared first because they add to its
 * counters, then the signature writer fills in the records, and the macro writer adds its items to
 * the variant count. If the first writer fails, the second does not run and the message stays in
 * error.
 */
#include <cstdio>

#include "tools/defbuild/defbuild.h"

namespace defbuild {

bool BuildSignatureDb(const Source& src, Output* out, std::string* error);
bool BuildMacroDb(const Source& src, Output* out, std::string* error);

bool Build(const Source& source, Output* out, std::string* error) {
  out->manifest = Manifest{};
  return BuildSignatureDb(source, out, error) && BuildMacroDb(source, out, error);
}

bool BuildFromText(const std::string& text, const std::string& baseDir, Output* out, std::string* error) {
  Source source;
  return ParseSource(text, baseDir, &source, error) && Build(source, out, error);
}

std::string FormatManifest(const Manifest& m) {
  std::string s;
  char line[128];
  auto add = [&](const char* key, uint32_t v) {
    snprintf(line, sizeof line, "%s %u\n", key, v);
    s += line;
  };
  add("records", m.records);
  // The index of the final record. The signature writer adds that record itself, so records is at
  // least 1 after a successful build.
  add("last", m.records - 1);
  add("exclusions", m.exclusions);
  add("variants", m.variants);
  add("multipart", m.multiPart);
  add("alternative", m.alternative);
  add("file", m.file);
  add("boot", m.boot);
  add("memory", m.memory);
  add("visible", m.visible);
  add("macro-items", m.macroItems);
  add("header-offset", m.headerOffset);
  add("segment-count", static_cast<uint32_t>(m.segmentCount));
  for (size_t i = 0; i < m.segments.size(); ++i) {
    snprintf(line, sizeof line, "segment %zu %u %u\n", i, m.segments[i].first, m.segments[i].second);
    s += line;
  }
  for (const auto& [id, place] : m.macroChunks) {
    snprintf(line, sizeof line, "macro-chunk 0x%X %u %u\n", id, place.first, place.second);
    s += line;
  }
  return s;
}

}  // namespace defbuild
