/*
 * Copies the options into a scan run and afterwards writes back what the run changed. Take moves
 * the two texts into members guarded by m_textLock, the accessors hand out copies of them, and
 * GiveBack returns them with the locked-file choice. The state shared by the run's threads is
 * defined here as well.
 */
#include "scanner/run/scan_run.h"

#include "platform/core/bounded.h"

namespace qtx {

void RunOptions::Take(const OptionFlags& f, const AdditionalOptions& a, const SelectedDrives& drives) {
  flags = f;
  additional = a;
  selection = drives.text;
  std::lock_guard<std::mutex> lock(m_textLock);
  m_moveDirectory = f.MoveDirectory;
  m_reportFileName = f.ReportFileName;
  // Emptied so that nobody reads a text from the record that SetMoveDirectory or SetReportFileName
  // has since replaced.
  flags.MoveDirectory[0] = flags.ReportFileName[0] = '\0';
  // The object serves run after run; a flag left set would make GiveBack switch the option on
  // again.
  m_lockedFilesIgnored = false;
}

void RunOptions::GiveBack(OptionFlags* f, SelectedDrives* drives) const {
  if (m_lockedFilesIgnored) f->IgnoreLockedFiles = 1;
  // Letters already selected stay as they are; only an empty selection takes over the run's.
  if (!drives->text[0]) plat::core::CopyBounded(drives->text, selection);
  std::lock_guard<std::mutex> lock(m_textLock);
  plat::core::CopyBounded(f->MoveDirectory, m_moveDirectory);
  plat::core::CopyBounded(f->ReportFileName, m_reportFileName);
}

void RunOptions::IgnoreLockedFilesFromNowOn() {
  flags.IgnoreLockedFiles = 1;
  m_lockedFilesIgnored = true;
}

std::string RunOptions::MoveDirectory() const {
  std::lock_guard<std::mutex> lock(m_textLock);
  return m_moveDirectory;
}

void RunOptions::SetMoveDirectory(std::string_view directory) {
  std::lock_guard<std::mutex> lock(m_textLock);
  // One byte is kept for the terminating zero: a field of 100 bytes takes 99 characters.
  m_moveDirectory = directory.substr(0, sizeof OptionFlags::MoveDirectory - 1);
}

std::string RunOptions::ReportFileName() const {
  std::lock_guard<std::mutex> lock(m_textLock);
  return m_reportFileName;
}

void RunOptions::SetReportFileName(std::string_view name) {
  std::lock_guard<std::mutex> lock(m_textLock);
  m_reportFileName = name.substr(0, sizeof OptionFlags::ReportFileName - 1);
}

ScanRunState g_scanRun;
std::atomic<int> g_scanSubdirectories{1};
std::atomic<int> g_scheduledRun{0};
char g_savedSelection[52] = {};
char g_lastScheduledStyle[32] = {};
std::atomic<int> g_networkDrivesLocked{0};
char g_knownDriveLetters[29] = {};
plat::sync::Handle g_scanStartEvent = 0;
IpxAlertState g_ipxAlerts;

}  // namespace qtx
