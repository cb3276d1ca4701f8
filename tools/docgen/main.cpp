// docgen KIND FILE: writes a sample compound document (word6, word6-template, word97, excel97,
// excel5) and prints the defbuild lines that name its macros and give the test opcode tables.
#include <cstdio>
#include <cstring>

#include "platform/core/crc32.h"
#include "tools/docgen/samples.h"

using namespace docgen;

// Returns 2 for a wrong call or unknown kind, 1 when the file cannot be written, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: docgen word6|word6-template|word97|excel97|excel5 FILE\n");
    return 2;
  }
  std::string kind = argv[1];
  Document doc;
  std::string lines;
  if (kind == "word6" || kind == "word6-template") {
    Word6Options o;
    o.isTemplate = kind == "word6-template";
    auto macros = SampleWordBasic();
    doc = Word6Document(macros, o, nullptr);
    // Checksums are taken over the plain text from the same list that built the document. The '#'
    // makes the name a comment in the defbuild source.
    for (const auto& m : macros)
      lines += "# " + m.name + "\n" + MacroLine(plat::core::Crc32(m.text.data(), m.text.size()),
                                                static_cast<uint32_t>(m.text.size())) + "\n";
  } else if (kind == "word97" || kind == "excel97" || kind == "excel5") {
    // word97 and excel97 share one dialect, so they print the same opcode lines.
    Dialect d = kind == "excel5" ? Dialect::kExcel5 : Dialect::kVba97;
    std::vector<Module> modules = {SampleModule(d, "Module1", 7)};
    doc = kind == "word97" ? Word97Document(modules) : kind == "excel97" ? Excel97Document(modules) : Excel5Document(modules);
    lines += OpcodeLines(d);
    // For these kinds the length is the procedure's number of lines, not bytes.
    for (const auto& p : modules[0].procedures)
      lines += MacroLine(ProcedureCrc(p), static_cast<uint32_t>(p.lines.size())) + "\n";
  } else {
    fprintf(stderr, "docgen: unknown kind %s\n", argv[1]);
    return 2;
  }
  Bytes file = BuildCompound(doc.entries);
  FILE* f = fopen(argv[2], "wb");
  // fclose is checked too, because buffered data may fail to reach the disk only then.
  if (!f || fwrite(file.data(), 1, file.size(), f) != file.size() || fclose(f) != 0) {
    fprintf(stderr, "docgen: cannot write %s\n", argv[2]);
    return 1;
  }
  // Printed last, so a failed write leaves stdout empty.
  fputs(lines.c_str(), stdout);
  return 0;
}
