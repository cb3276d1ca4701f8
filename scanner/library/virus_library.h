#pragma once
// The virus library: the names of the viruses the loaded database knows, narrowed by two
// groups of filter boxes, with a find field and a panel describing the selected virus.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_records.h"
#include "platform/fw/fw.h"

namespace qtx {

constexpr unsigned kIddVirusLibrary = 157;
constexpr int kIdcOtherListAll = 1198;
constexpr int kIdcDestructive = 1199;
constexpr int kIdcFastPropagating = 1200;
constexpr int kIdcResidentStealth = 1201;
constexpr int kIdcTargetsListAll = 1202;
constexpr int kIdcComExe = 1203;
constexpr int kIdcBootSector = 1204;
constexpr int kIdcOtherFiles = 1205;
constexpr int kIdcOtherLabel = 1206;
constexpr int kIdcTargetsLabel = 1207;
constexpr int kIdcVirusList = 1062;
constexpr int kIdcPropertyGroup = 1063;
constexpr int kIdcFindField = 1064;
constexpr int kIdcFirstProperty = 1065;  // to 1072
constexpr int kIdcListGroup = 1073;
constexpr int kIdcFindGroup = 1074;
constexpr int kIdcVariantText = 1075;
constexpr int kPropertyLines = 8;

constexpr uint32_t kLibraryFlagMask = 0x72030;
constexpr uint32_t kLibraryKindMask = 0xBF;

// Whether a record passes the masks.
inline bool PassesMasks(const engine::VirusResult& v, uint32_t flagMask, uint32_t kindMask) {
  return (v.resultFlags & flagMask) != 0 || (v.infectionKinds & kindMask) != 0;
}
// The sentences of the properties a virus has, in the panel's order.
std::vector<std::string> VirusProperties(const engine::VirusResult& v);
// The names of the records that pass the masks, in database order.
std::vector<std::string> ListVirusNames(uint32_t flagMask, uint32_t kindMask);
// The index-th record that passes the masks; false past the end.
bool FindListedVirus(int index, uint32_t flagMask, uint32_t kindMask, engine::VirusResult* out);

class CVirusLibraryDlg : public plat::fw::CDialog {
 public:
  explicit CVirusLibraryDlg(plat::fw::CWnd* parent = nullptr);
  ~CVirusLibraryDlg() override = default;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  plat::fw::BOOL OnInitDialog() override;

  plat::fw::CString m_variantText;
  int m_otherListAll = 1, m_destructive = 1, m_fast = 1, m_residentStealth = 1;
  int m_comExe = 1, m_bootSector = 1, m_otherFiles = 1, m_targetsListAll = 1;
  uint32_t m_flagMask = kLibraryFlagMask, m_kindMask = kLibraryKindMask;
  int m_otherListAllBefore = 1, m_targetsListAllBefore = 1;
  int m_saved[6] = {1, 1, 1, 1, 1, 1};  // the six specific boxes at the last click

 protected:
  void OnFilterClicked();
  void OnVirusSelected();
  void OnFindChanged();
  void OnHelp();
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  void FillList();
  void ShowProperties(int index);
  int m_redLines = 0;  // property lines shown in red: 1 destructive or fast, 2 both
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
