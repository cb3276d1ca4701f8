/*
 * Turns the template file into one shared parse result that the exported getters read.
 * VTR_MSG_Init must come first: it finds the file and streams it through a TemplateReader into
 * g_state. VTR_MSG_Control and VTR_MSG_Messages then lend out pointers into that state.
 */
#include "alerts/msg/qtxmsg.h"

#include <optional>
#include <string>

#include "alerts/msg/template_location.h"
#include "alerts/msg/template_reader.h"
#include "platform/fs/file.h"
#include "platform/proc/module.h"

using namespace alerts::msg;

namespace {

std::optional<std::string> g_path;
TemplateState g_state;

void Hand(const char** out, int slot) {
  // A null out is skipped, and a missing string leaves the caller's pointer as it was. A value
  // given but empty, as from "@REP_NAM@=", still hands out "".
  if (out && g_state.strings[slot]) *out = g_state.strings[slot]->c_str();
}

}  // namespace

extern "C" uint16_t PLAT_STDCALL VTR_MSG_InterfaceVersion() { return 1; }

extern "C" int32_t PLAT_STDCALL VTR_MSG_Init() {
  g_path = LocateTemplate();
  if (!g_path) return 0;
  plat::fs::FileHandle file =
      plat::fs::OpenFile(*g_path, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
  if (file == plat::fs::kInvalidFile) {
    g_path.reset();
    return 0;
  }
  // Switches are ORed in and texts appended, so a second Init would otherwise add to the first
  // one's results.
  g_state.Clear();
  TemplateReader reader(&g_state);
  char buf[4096];
  uint32_t n = 0;
  while (plat::fs::ReadFile(file, buf, sizeof buf, &n) && n > 0) reader.Feed(buf, n);
  // Hands over a last line that has no line end.
  reader.Finish();
  plat::fs::CloseFile(file);
  // An error hides the result bits, but the strings read so far stay available.
  return g_state.error ? -1 : g_state.resultBits;
}

extern "C" uint32_t PLAT_STDCALL VTR_MSG_Control(const char** reportName, const char** moveDirectory) {
  Hand(reportName, kReportName);
  Hand(moveDirectory, kMoveDirectory);
  return g_state.switches;
}

extern "C" void PLAT_STDCALL VTR_MSG_Messages(const char** title, const char** inRam, const char** cInRam,
                                                const char** inBs, const char** inFile, const char** inArch,
                                                const char** general) {
  Hand(title, kTitle);
  Hand(inRam, kTextInRam);
  Hand(cInRam, kTextCInRam);
  Hand(inBs, kTextInBs);
  Hand(inFile, kTextInFile);
  Hand(inArch, kTextInArch);
  Hand(general, kTextGeneral);
}

extern "C" void PLAT_STDCALL VTR_MSG_Exit() {
  g_path.reset();
  for (auto& s : g_state.strings) s.reset();
}

// The number after @ is the bytes of stdcall arguments at four per pointer: two give 8, seven give
// 28.
PLAT_EXPORTS({"_VTR_MSG_InterfaceVersion@0", 0, PLAT_FN(VTR_MSG_InterfaceVersion)},
             {"_VTR_MSG_Init@0", 0, PLAT_FN(VTR_MSG_Init)}, {"_VTR_MSG_Control@8", 0, PLAT_FN(VTR_MSG_Control)},
             {"_VTR_MSG_Messages@28", 0, PLAT_FN(VTR_MSG_Messages)}, {"_VTR_MSG_Exit@0", 0, PLAT_FN(VTR_MSG_Exit)})
