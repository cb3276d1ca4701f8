/*
 * Lets the framework create the document and view objects by class.
 */
#include "scanner/doc_view.h"

namespace qtx {

using plat::fw::CDocument;
using plat::fw::CView;

IMPLEMENT_DYNCREATE(CQtxntDoc, CDocument)
IMPLEMENT_DYNCREATE(CQtxntView, CView)

}  // namespace qtx
