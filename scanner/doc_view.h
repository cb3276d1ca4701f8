#pragma once
// The scanner's document and its drive view.
#include "platform/fw/fw.h"

namespace qtx {

class CQtxntDoc : public plat::fw::CDocument {
  DECLARE_DYNCREATE(CQtxntDoc)
};

class CQtxntView : public plat::fw::CView {
  DECLARE_DYNCREATE(CQtxntView)

 public:
  void OnDraw(plat::fw::CDC*) override {}
};

}  // namespace qtx
