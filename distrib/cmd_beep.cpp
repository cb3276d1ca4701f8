// BEEP: every sound asked for is recorded in sounds.log under the system root; it is played
// only when system.ini names a player ([Sound] Player=, a program given the sound's file).
#include <cstdio>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/proc/command_line.h"
#include "platform/proc/process.h"
#include "platform/root/root.h"

namespace vorlun {
namespace {

void RecordSound(const std::string& name) {
  FILE* f = fopen(plat::root::HostPath("sounds.log").c_str(), "ab");
  if (!f) return;
  fprintf(f, "%s\n", name.c_str());
  fclose(f);
}

void PlaySound(const std::string& name) {
  RecordSound(name);
  std::string player = plat::ini::GetString(plat::root::HostPath("system.ini"), "Sound", "Player");
  if (player.empty()) return;
  std::string file = name;  // a system sound alias is handed over as it is
  if (auto resolved = plat::fs::Resolve(name); resolved && resolved->exists) file = resolved->hostPath;
  plat::proc::StartProcess(plat::proc::QuoteArgument(player) + " " + plat::proc::QuoteArgument(file));
}

}  // namespace

LineResult CmdBeep(Line& line) {
  Verbose(Fmt("Beep #%ld!", LeadingNumber(line.Word(1))));
  if (!g_settings.noSound) PlaySound(line.Word(1));
  return kLineDone;
}

}  // namespace vorlun
