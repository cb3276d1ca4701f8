/*
 * Builds two fixed sample inputs for the document builders: a pair of WordBasic macros, the first
 * with its text keyed, and a VBA module whose instructions follow the caller's dialect and base
 * variable number.
 */
#pragma once
// The sample macros the docgen tool writes; the tests build their own variations.
#include "tools/docgen/docgen.h"

namespace docgen {

inline std::vector<WordBasicMacro> SampleWordBasic() {
  return {{"AutoOpen", "Sub MAIN\r\nMsgBox \"ULBREK-TEST-VIRUS\"\r\nEnd Sub\r\n", 0x5A, 1},
          {"Harmless", "Sub MAIN\r\nBeep\r\nEnd Sub\r\n", 0, 2}};
}

inline Module SampleModule(Dialect d, const std::string& name, uint16_t var) {
  Module m;
  m.name = name;
  // This line belongs to no procedure, so neither procedure's CRC covers it.
  m.before = {{Op(0x03)}};
  Procedure viral;
  viral.lines = {{OpenProc(var), Op(0x03)},
                 {LoadVar(var), Literal("ULBREK-TEST-VIRUS"), Call(0x1000 + var)},
                 {Special(d, true, var), Special(d, false, var), LongLiteral(d, 0x22, "x")},
                 {CloseProc()}};
  Procedure other;
  other.lines = {{OpenProc(var + 1)}, {LoadVar(var + 2), Op(0x03)}, {CloseProc()}};
  m.procedures = {viral, other};
  m.source = "Attribute VB_Name = \"" + name + "\"\r\nSub AutoOpen()\r\n  MsgBox \"ULBREK-TEST-VIRUS\"\r\nEnd Sub\r\n"
             "Sub Other()\r\n  Beep\r\nEnd Sub\r\n";
  return m;
}

}  // namespace docgen
