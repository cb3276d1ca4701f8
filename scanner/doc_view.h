#pragma once
// The scanner's document (the drives of the machine) and its drive view.
#include <cstdint>

#include "platform/fw/fw.h"
#include "scanner/scan_run.h"

namespace qtx {

struct DriveRecord {
  char letter;
  uint32_t type;  // the drive type of "X:\"
  int present;    // 1 unless the type is 1 (no root directory)
};

class CQtxntDoc : public plat::fw::CDocument {
  DECLARE_DYNCREATE(CQtxntDoc)

 public:
  static constexpr int kDriveCount = 28;
  DriveRecord m_drives[kDriveCount] = {};
  ScanThreadParams m_scanParams;
};

class CQtxntView : public plat::fw::CView {
  DECLARE_DYNCREATE(CQtxntView)

 public:
  void OnDraw(plat::fw::CDC*) override {}
  CQtxntDoc* GetDocument() const { return static_cast<CQtxntDoc*>(m_pDocument); }

  // The scan command (32793): one whole scan run, returning after the progress dialog closed.
  void OnScanStart();
  void SetScheduledScan(plat::fw::UINT command);  // 32795 on, 32794 off; in scheduler.cpp

  int64_t m_nextScheduledTime = 0;  // seconds since 1970, 0 = none
};

// The one view, once it exists.
extern CQtxntView* g_view;

}  // namespace qtx
