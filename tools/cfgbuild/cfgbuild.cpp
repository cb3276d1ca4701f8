// Writes the suite's scrambled configuration files.
//
//   cfgbuild tcpip OUT [--names] [--text TEXT] [--community NAME] TARGET...
//   cfgbuild umxmon OUT IN
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alerts/snmp/trap_target_list.h"
#include "monitor/lib/cfg_scramble.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: cfgbuild tcpip OUT [--names] [--text TEXT] [--community NAME] TARGET...\n"
          "  writes TCP_IP.CFG: the SNMP trap targets (dotted addresses, or host names with --names),\n"
          "  the alert text sent with every trap and the community (default \"public\")\n"
          "usage: cfgbuild umxmon OUT IN\n"
          "  writes UMXMON.CFG: the monitor's settings file IN (plain text) scrambled\n");
  return 2;
}

// argv[0] is OUT, since main strips the program and mode names. The arguments are checked before
// fopen, so a refused call leaves an existing OUT as it was.
int WriteTcpIp(int argc, char** argv) {
  if (argc < 1) return Usage();
  const char* out = argv[0];
  uint8_t kind = alerts::snmp::kTargetsAddresses;
  std::string text;
  std::string community = "public";
  std::vector<std::string> targets;
  // Options and targets may be mixed in any order. An option that lacks its value, such as a final
  // --text, fails its own test and is caught by the "--" branch as wrong usage.
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--names")) kind = alerts::snmp::kTargetsHostNames;
    else if (!strcmp(argv[i], "--text") && i + 1 < argc) text = argv[++i];
    else if (!strcmp(argv[i], "--community") && i + 1 < argc) community = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] == '-') return Usage();
    else targets.push_back(argv[i]);
  }
  // Looked up after the loop, because --names may follow the targets and still applies to all of
  // them.
  size_t slot = alerts::snmp::TargetSlotSize(kind);
  if (targets.size() > alerts::snmp::MaxTargets(kind)) {
    fprintf(stderr, "cfgbuild: at most %zu targets of this kind\n", alerts::snmp::MaxTargets(kind));
    return 1;
  }
  for (const std::string& t : targets) {
    // One byte of the slot stays free, so a slot of 16 bytes would take 15 characters.
    if (t.size() >= slot) {
      fprintf(stderr, "cfgbuild: target \"%s\" is longer than %zu characters\n", t.c_str(), slot - 1);
      return 1;
    }
  }
  if (text.size() > alerts::snmp::kListAlertTextMax || community.size() > alerts::snmp::kListCommunityMax) {
    fprintf(stderr, "cfgbuild: the text holds at most %zu and the community %zu characters\n",
            alerts::snmp::kListAlertTextMax, alerts::snmp::kListCommunityMax);
    return 1;
  }
  uint8_t list[alerts::snmp::kTrapTargetListSize];
  alerts::snmp::LayOutTargetList(list, kind, targets, text, community);
  // Scrambling works in place on the finished layout, so it has to be the last step before
  // writing.
  alerts::snmp::ScrambleTargetList(list);
  FILE* f = fopen(out, "wb");
  if (!f) {
    perror(out);
    return 1;
  }
  bool ok = fwrite(list, 1, sizeof list, f) == sizeof list;
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered data may fail to reach the disk only here.
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    perror(out);
    return 1;
  }
  return 0;
}

// UMXMON.CFG: every byte of the plain settings text stored as the monitor's reader expects it.
int WriteUmxMon(int argc, char** argv) {
  if (argc != 2) return Usage();
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 1;
  }
  std::vector<unsigned char> bytes;
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  while ((c = fgetc(in)) != EOF) bytes.push_back(umx::ScrambleCfgByte(static_cast<unsigned char>(c)));
  fclose(in);
  // IN has been read whole and closed by now, so OUT may name the same file. An empty IN gives an
  // empty OUT and counts as success.
  FILE* out = fopen(argv[0], "wb");
  bool ok = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = out && fclose(out) == 0 && ok;
  if (!ok) {
    perror(argv[0]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "tcpip")) return WriteTcpIp(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "umxmon")) return WriteUmxMon(argc - 2, argv + 2);
  return Usage();
}
