// The scan command of the view: the checks before a run, the worker, the progress dialog and
// what follows it; and the memory check behind the memory-check dialog.
#include <atomic>
#include <cstring>
#include <string>

#include "alerts/ipxclient/ipx_alert_client.h"
#include "engine/boot_memory_check.h"
#include "engine/engine.h"
#include "platform/core/bounded.h"
#include "platform/devices/dos_memory.h"
#include "platform/fs/volume.h"
#include "platform/sync/clock.h"
#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/sync/wait.h"
#include "platform/ui/automation.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui.h"
#include "scanner/app/doc_view.h"
#include "scanner/app/engine_startup.h"
#include "scanner/app/main_frame.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/options.h"
#include "scanner/options/start_options.h"
#include "scanner/options/style_lookup.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/run/scan_start.h"
#include "scanner/run/scan_strings.h"
#include "scanner/run/scan_thread.h"
#include "scanner/run/unattended_run.h"
#include "scanner/scheduler/scheduler.h"
#include "scanner/walk/engine_host.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
namespace fs = plat::fs;

// The option-word bit of "Compressed program files"; the engine reads no meaning into it.
constexpr uint16_t kOptionCompressedPrograms = 0x0008;

// The diskette in A or B answers a read of its first sector; false (after the message) when
// it does not, or when the drive does not even open.
bool DisketteReady(char letter) {
  const char drive[3] = {letter, ':', '\0'};
  engine::DriveAreaList areas{};
  const int32_t slot = HostDiskOpen(drive, &areas);
  bool ready = false;
  if (slot >= 0) {
    uint8_t sector[512];
    ready = HostDiskRead(slot, sector, 0, 0, 1, 1) == 0;
    HostDiskClose(slot);
  }
  if (!ready) {
    const std::string text = ScanString(kIdsNoDiskette, 90) + std::string(1, letter) + ScanString(kIdsNoDisketteTail, 90);
    ui::MessageBox(0, text, "", ui::MB_OK);
  }
  return ready;
}

// The used bytes of the selected drives; the percentage is off for a network drive.
void MeasureSelection(CScanningDlg& dialog) {
  ScanCounters& c = dialog.m_counters;
  c.percentageFlag = 1;
  for (const char* p = g_selectedDrives.text; *p; ++p) {
    const std::string root = std::string(1, *p) + ":\\";
    if (fs::GetDriveType(root) == fs::DriveType::kRemote) {
      c.percentageFlag = 0;
      continue;
    }
    fs::DiskSpace space;
    if (fs::GetDiskSpace(root, &space))
      c.totalUsedBytes += static_cast<double>(space.totalClusters - space.freeClusters) * space.sectorsPerCluster *
                          space.bytesPerSector;
  }
}

// After a scheduled run: the current style and the selection from before it come back.
void RestoreAfterScheduledRun(CQtxntView& view) {
  g_scheduledRun = 0;
  if (!g_mainFrame) return;
  char style[64] = "";
  g_mainFrame->m_store.ReadSetting("QTXCurStyle", style, sizeof style);
  const int found = FindStyleByName(g_mainFrame->m_store, style, &g_optionFlags, &g_additionalOptions);
  plat::core::CopyBounded(g_selectedDrives.text, g_savedSelection);
  std::string title = ui::LoadString(0, static_cast<int>(kIdsAppTitle));
  if (found) title += std::string(" - ") + style;
  ui::SetWindowText(g_mainFrame->m_hWnd, title);
  if (view.m_hWnd) {
    ui::Post(view.m_hWnd, ui::WM_COMMAND, kCmdApplyDrives);
    ui::InvalidateRect(view.m_hWnd);
  }
}

// The progress dialog of a run. Unattended, its Stop button is never pressed: the responder
// answers it (OK) once the worker is done, unless the run ends by itself.
class RunProgressDlg : public CScanningDlg {
 protected:
  plat::fw::BOOL OnInitDialog() override {
    plat::fw::BOOL r = CScanningDlg::OnInitDialog();
    ui::automation::ResponderSkip(m_hWnd);
    return r;
  }
};

// Runs the worker and the progress dialog on a copy of the options in force; returns once both
// have ended, so nothing the worker still touches goes away under it, and what the run changed
// for good is back in the options in force.
void RunScan(ScanThreadParams& params, CScanningDlg& dialog) {
  g_scanRun.options.Take(g_optionFlags, g_additionalOptions, g_selectedDrives);
  if (!params.startEvent) params.startEvent = g_scanStartEvent;
  if (!params.startEvent) params.startEvent = g_scanStartEvent = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  // A signal left by the last run's stop answer must not start this worker before its dialog.
  plat::sync::ResetEvent(params.startEvent);
  params.dialog = &dialog;
  dialog.m_params = &params;
  std::atomic<bool> finished{false};
  const ui::ThreadId uiThread = ui::CurrentThread();
  plat::sync::Handle worker = plat::sync::StartThread([&params, &finished, uiThread]() -> uint32_t {
    uint32_t r = ScanThreadProc(&params);
    if (!g_scanRun.options.flags.ExitUponCompletion) ui::automation::ResponderAnswer(params.dialog->m_hWnd);
    finished = true;
    ui::PostThreadMessage(uiThread, ui::WM_NULL);
    return r;
  });
  dialog.DoModal();
  // The worker may still be at its last steps: serve messages until it is done.
  while (!finished) {
    ui::Msg m;
    while (ui::PeekMessage(&m)) {
      if (m.hwnd) {
        ui::TranslateMessage(m);
        ui::DispatchMessage(m);
      }
    }
    if (!finished) ui::WaitMessage();
  }
  plat::sync::Wait(worker);
  plat::sync::Close(worker);
  g_scanRun.options.GiveBack(&g_optionFlags, &g_selectedDrives);
}

}  // namespace

int SetEngineScanFlags() {
  uint16_t word = g_additionalOptions.MoreSpecificNames ? engine::kOptionAlternativeRecords : 0;
  word |= engine::kOptionMemoryCheck;
  if (g_optionFlags.CompressedPrograms) word |= kOptionCompressedPrograms;
  g_engineInfo.optionWord = word;
  return engine::VerifyDatabase(&g_engineInfo);
}

uint16_t ENGINE_HOSTCALL OnMemoryScanProgress(uint16_t percent) {
  if (percent % 5 == 0 && g_memCheckWindow)
    ui::SendDlgItemMessage(g_memCheckWindow, kIdcMemCheckProgress, ui::PBM_SETPOS, percent);
  return 0;
}

int CheckDosMemory(ui::Module) {
  engine::MemoryAreaList list{};
  const bool mapped = plat::devices::MapDosMemory();
  const uint32_t starts[5] = {0x10000, 0x18000, 0x20000, 0x28000, 0x9E000};
  for (int i = 0; i < 5; ++i) {
    list.areas[i].reserved = 0;
    list.areas[i].length = 0x7800;
    list.areas[i].kind = i < 4 ? engine::kAreaLowMemory : engine::kAreaHighMemory;
    list.areas[i].address = mapped ? plat::devices::DosMemoryAt(starts[i], 0x7800) : nullptr;
  }
  list.count = 5;
  list.progress = &OnMemoryScanProgress;
  engine::VirusResult result{};
  if (!mapped || engine::ScanMemoryAreas(&list, &result) != 0 || list.status != engine::kStatusVirusFound) return 0;

  const uint8_t kind = list.infectedIndex < 5 ? list.areas[list.infectedIndex].kind : engine::kAreaLowMemory;
  const std::string caption = ScanString(kIdsInfectionHeading, 100);
  const std::string area = kind == engine::kAreaHighMemory ? "High Memory" : "Low Memory";
  ui::MessageBox(0, area + " -> " + std::string(plat::core::FieldText(result.name)), caption, ui::MB_ICONEXCLAMATION);
  const uint32_t flags = result.resultFlags;
  if (!(flags & (engine::kResultFastPropagator | engine::kResultStealth))) return 0;
  const uint32_t stop = ui::MB_ICONSTOP | ui::MB_SYSTEMMODAL;
  if (flags & engine::kResultFastPropagator) ui::MessageBox(0, ScanString(kIdsDangerous, 71), caption, stop);
  if (flags & engine::kResultStealth) ui::MessageBox(0, ScanString(kIdsStealth, 71), caption, stop);
  ui::MessageBox(0, ScanString(kIdsExitWindows, 71), caption, stop);
  ui::MessageBox(0, ScanString(kIdsRunClean, 71), caption, stop);
  return 1;
}

void CQtxntView::OnScanStart() {
  RunProgressDlg dialog;
  if (SetEngineScanFlags() == 0) {
    if (IsUnattendedRun()) {
      const uint16_t status = g_engineStartupStatus ? g_engineStartupStatus : g_engineInfo.status;
      EndUnattendedRun("Error in .DEF-file! " + DatabaseProblem(status));
    }
    ui::MessageBox(0, "Error in .DEF-file!", "", ui::MB_OK);
    return;
  }
  if (g_scheduledScanOn) g_scanRun.nextScheduledScan = m_nextScheduledTime;
  if (g_ipxAlerts.running && g_ipxAlerts.buffer &&
      ipxclient::IpxAlertBuildHeader(g_ipxAlerts.size, g_ipxAlerts.buffer,
                                     static_cast<uint32_t>(plat::sync::Clock::NowMs() / 1000)) != 0)
    g_ipxAlerts.running = 0;
  if (g_optionFlags.MemoryScan) {
    CMemCheckDlg memory;
    if (memory.DoModal() == 1) return;
  }
  for (int i = 0; i < 2 && g_selectedDrives.text[i]; ++i) {
    const char letter = g_selectedDrives.text[i];
    if ((letter == 'A' || letter == 'B') && !DisketteReady(letter)) return;
  }
  CQtxntDoc* doc = GetDocument();
  ScanThreadParams& params = doc->m_scanParams;
  if (params.targetKind == TargetKind::kPath) {
    dialog.m_counters.percentageFlag = 0;
  } else {
    MeasureSelection(dialog);
  }
  RunScan(params, dialog);

  if (g_scanRun.rescan) OnScanStart();
  if (g_commandLineMode || g_optionFlags.ExitUponCompletion) {
    if (g_mainFrame) ui::Post(g_mainFrame->m_hWnd, ui::WM_COMMAND, kCmdExitProgram);
  }
  if (g_scheduledRun) RestoreAfterScheduledRun(*this);
  // The progress dialog hid the option bar while it ran minimised.
  if (g_additionalOptions.MinimizeWhileScanning && g_mainFrame && g_mainFrame->m_wndOptionBar.m_hWnd)
    g_mainFrame->m_wndOptionBar.ShowWindow(ui::SW_SHOW);
}

}  // namespace qtx
