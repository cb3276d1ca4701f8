#include "scanner/archive/archive_road.h"

#include <vector>

#include "engine/engine_records.h"
#include "extract/extract.h"
#include "extract/host.h"
#include "platform/core/bounded.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"
#include "platform/fs/names.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/proc/command_line.h"
#include "platform/sync/wait.h"
#include "scanner/archive/archive_members.h"
#include "scanner/archive/archive_strings.h"
#include "scanner/archive/archive_unpack.h"
#include "scanner/archive/archive_workdir.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/options.h"
#include "scanner/report/scan_report.h"
#include "scanner/run/scan_run.h"
#include "scanner/run/scan_strings.h"
#include "scanner/walk/engine_host.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {
namespace {

// Longest subfolder chain of a work directory that is looked into, and most entries checked for
// one archive (an unpacker may leave any number).
constexpr int kMaxMemberDepth = 16;
constexpr int kMaxMemberEntries = 200000;

uint32_t CreateNewFile(const char* path) {
  const plat::fs::FileHandle h =
      plat::fs::OpenFile(path, plat::fs::kAccessWrite, plat::fs::kShareNone, plat::fs::Disposition::kCreateNew);
  return h == plat::fs::kInvalidFile ? extract::kNoHandle : h;
}

// The extractors work through the scanner's own host functions.
const extract::ExtractorHost kExtractorHost = {HostAlloc, HostFree,  HostOpenRead, HostOpenUpdate, CreateNewFile,
                                               HostRead,  HostWrite, HostSeek,     HostClose};

// Notes of the road, as the walk's notes: not when only infections are reported.

void NoteMember(ScanReport& report, const std::string& archivePath, const std::string& member,
                const std::string& why) {
  if (ReportTakesNotes())
    report.WriteLine(ScanString(kIdsMemberNotScanned) + archivePath + " : " + PrintableName(member) + " (" + why + ")");
}

void NotDecompressed(const char* name, ScanReport& report) {
  AddArchiveExtension(g_scanRun.notDecompressedExtensions, g_scanRun.anyNotDecompressed, name);
  if (g_scanRun.reportLevel == ReportLevel::kFiles) report.WriteLine(ScanString(kIdsCouldNotDecompress) + name);
}

// An infected member: counted, listed and reported; no beep, alert or question for members. A
// member repaired in its extracted copy stays infected in the archive, so it is listed as such.
void HandleInfectedMember(const std::string& line, ScanReport& report, CScanningDlg& dialog) {
  const int infections = ++dialog.m_counters.infections;
  std::string virus(plat::core::FieldText(g_virusResult.name));
  if (virus.find('[') != std::string::npos) DecorateVirusName(virus);
  dialog.AddInfectedItem(line.c_str(), virus.c_str());
  dialog.InsertLogLineAtTop(line);
  if (g_scanRun.reportLevel == ReportLevel::kNone) return;
  if (infections == 1) {
    if (g_scanRun.options.flags.ReportOnlyIfInfection) {
      if (g_scanRun.options.flags.ExitUponCompletion) g_scanRun.showReport = 1;
      report.WriteFirstInfectionHeader();
    }
    report.WriteLine(ScanString(kIdsInfectionHeading));
  }
  report.WriteLine("*** " + line + " -> " + virus);
}

struct MemberWalk {
  const std::string archivePath;
  ScanReport& report;
  CScanningDlg& dialog;
  const ArchiveMembers& members;
  bool statusShown = false;
  bool lineWritten = false;  // for this archive
  int entriesLeft = kMaxMemberEntries;
};

// The members one folder of the work directory holds; prefix is the folder's path below the
// work directory ("" or "SUB\"), as the lines name the members.
void ScanMemberFolder(MemberWalk& walk, const std::string& pattern, const std::string& prefix, int depth) {
  plat::fs::FindData found;
  const plat::fs::FindHandle search = plat::fs::FindFirst(pattern, plat::fs::kFindAll, &found);
  if (search == plat::fs::kInvalidFind) return;
  const std::string folder = PatternFolder(pattern);
  std::vector<std::string> subfolders;
  do {
    if (--walk.entriesLeft < 0) {
      if (walk.entriesLeft == -1)
        NoteMember(walk.report, walk.archivePath, "*",
                   "beyond the first " + std::to_string(kMaxMemberEntries) + " entries");
      break;
    }
    plat::sync::Sleep(0);
    const bool isFolder = (found.attributes & plat::fs::kAttrDirectory) != 0;
    char name[260];
    plat::core::CopyBounded(name, found.name);
    bool checked = false, infected = false;
    // A member written under a generated name is named as the archive names it.
    const std::string archiveName = prefix.empty() ? walk.members.ArchiveNameOf(plat::fs::UpperName(found.name)) : "";
    const std::string member = archiveName.empty() ? prefix + plat::fs::UpperName(found.name) : PrintableName(archiveName);
    if (isFolder) {
      if (name[0] != '.') subfolders.push_back(found.name);  // looked into after this folder's files
    } else if (GetArchiveType(plat::fs::UpperName(found.name).c_str()) != kNoArchive) {
      NoteMember(walk.report, walk.archivePath, member, "an archive inside the archive, not opened");
    }
    if (!isFolder && found.sizeHigh == 0 && IsScannableFile(name, walk.dialog, pattern.c_str())) {
      checked = true;
      const FileCheckResult result = CheckFile((folder + found.name).c_str(), found.sizeLow, g_scanRun.options.flags);
      infected = result == FileCheckResult::kSeeStatus && g_fileCheckRecord.status == engine::kStatusVirusFound;
    }
    if (!walk.statusShown) {
      walk.statusShown = true;
      std::string status = walk.dialog.StatusLine();
      if (status.size() > 260) status.resize(260);
      walk.dialog.SetStatusLine(status + (infected ? " " + ScanString(kIdsInfectedFile, 49) : std::string(" OK")));
    }
    const std::string line = walk.archivePath + " : " + member;
    bool written = false;
    if (infected) {
      HandleInfectedMember(line, walk.report, walk.dialog);
      written = g_scanRun.reportLevel >= ReportLevel::kInfections;
    }
    if (g_scanRun.reportLevel == ReportLevel::kFiles && !written && checked && name[0] != '.') {
      walk.report.WriteLine("     " + line);
      written = true;
    }
    if (written) walk.lineWritten = true;
  } while (plat::fs::FindNext(search, &found));
  plat::fs::FindClose(search);
  if (depth >= kMaxMemberDepth) return;
  for (const std::string& sub : subfolders)
    ScanMemberFolder(walk, folder + sub + "\\*.*", prefix + plat::fs::UpperName(sub) + "\\", depth + 1);
}

int ScanMembers(const char* pattern, const char* archivePath, ScanReport& report, CScanningDlg& dialog,
                bool unpacked, const ArchiveMembers& members) {
  MemberWalk walk{archivePath, report, dialog, members};
  ScanMemberFolder(walk, pattern, "", 0);
  if (unpacked && g_scanRun.reportLevel == ReportLevel::kFiles && !walk.lineWritten)
    report.WriteLine(ScanString(kIdsNoExecutablesFound));
  return 1;
}

}  // namespace

int ScanExtractedFiles(const char* pattern, const char* archivePath, ScanReport& report, CScanningDlg& dialog) {
  return ScanMembers(pattern, archivePath, report, dialog, true, ArchiveMembers());
}

void ScanArchiveEntry(const std::string& pattern, const char* name, ScanReport& report, CScanningDlg& dialog) {
  if (!g_scanRun.options.flags.ScanArchives) return;
  const int type = GetArchiveType(name);
  if (type == kNoArchive) return;
  dialog.EnableStopButton(false);  // no stop while the current directory is the work directory

  const std::string fullPath = PatternFolder(pattern) + name;
  // The unpackers need the 8.3 form, which holds no blank; without it the path is quoted.
  const std::string shortPath =
      plat::fs::ShortPath(fullPath).value_or(plat::proc::QuoteArgument(fullPath));
  std::string command;
  const bool haveCommand = BuildUnpackCommand(type, shortPath.c_str(), &command) == 1;
  const extract::BuiltInExtractor* extractor =
      g_scanRun.options.flags.ExternalUnpackersOnly ? nullptr : extract::ExtractorForText(ArchiveText(type));
  const bool builtIn = extractor != nullptr;
  ArchiveMembers members;
  std::string refusal;

  std::string work;
  if (haveCommand || builtIn) work = CreateWorkDirectory(WorkDirectoryPath(name));
  if (work.empty()) {
    NotDecompressed(name, report);  // nothing could unpack it
  } else {
    bool unpacked = false;
    // Each drive keeps a current directory: the work directory's drive gets its own back too,
    // or the work directory could not be removed.
    const std::string remembered = plat::fs::CurrentDirectory();
    const std::string rememberedOnWorkDrive = plat::fs::CurrentDirectoryOf(work[0]);
    if (plat::fs::SetCurrentDirectory(work)) {
      dialog.SetStatusLine(ScanString(kIdsArchiveFile, 50) + name);
      if (haveCommand) WriteBatchFile(work, command);
      extract::SetExtractorHost(&kExtractorHost);
      const int written = builtIn ? members.Extract(*extractor, fullPath, work) : 0;
      unpacked = written != 0;
      // Our own parser lists the members before an unpacker is let near them.
      if (!written && haveCommand) refusal = members.UnpackerRefusal(type, fullPath);
      if (!written && haveCommand && refusal.empty() && RunUnpackBatch()) unpacked = WaitForUnpacker();
      plat::fs::SetCurrentDirectory(rememberedOnWorkDrive);
      plat::fs::SetCurrentDirectory(remembered);
      RemoveNonPlainEntries(work);
    }
    const std::string memberPattern = work + "\\*.*";
    if (unpacked) {
      AddArchiveExtension(g_scanRun.decompressedExtensions, g_scanRun.anyDecompressed, name);
      if (g_scanRun.reportLevel == ReportLevel::kFiles) report.WriteLine(ScanString(kIdsProcessingArchive) + name);
    } else {
      NotDecompressed(name, report);  // what did come out is still checked
    }
    if (!refusal.empty() && ReportTakesNotes())
      report.WriteLine(ScanString(kIdsUnpackerNotRun) + fullPath + " (" + refusal + ")");
    for (const MemberNote& note : members.NotScanned(unpacked)) NoteMember(report, fullPath, note.member, note.why);
    plat::sync::Sleep(500);
    ScanMembers(memberPattern.c_str(), fullPath.c_str(), report, dialog, unpacked, members);
    DeleteExtractedFiles(memberPattern.c_str());
    plat::sync::Sleep(1000);
    RemoveWorkDirectory(work);
  }
  if (!(g_msgSwitches & alerts::msg::kSwNoAbort)) dialog.EnableStopButton(true);
}

}  // namespace qtx
