// CSelectNetworkPage (template 248, the first page): the networks of the Networks page's
// last survey, without ad hoc rows, strongest first. Its first scan runs behind the
// please-wait popup while the frame is still hidden; timer 4 counts the scan down and sees
// it done when the Networks page enables its list again, timer 1 lets the list settle two
// ticks before the first fill, and timer 18 on the frame makes the frame appear.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/SortableList.h"
#include "utility/wizards/WizardPage.h"

class CSelectNetworkPage : public CWizardPage {
 public:
  explicit CSelectNetworkPage(CWnd* parent);
  ~CSelectNetworkPage() override;

  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

  void Rescan();
  void FillNetworkList();
  void FitColumns();
  // The security kind of a Networks row's Security text.
  static int KindOfSecurityText(const CString& text);

  CSortableList m_list;
  CDialog* m_pPleaseWait = nullptr;

 protected:
  BOOL IsScanComplete();
  void OnTimer(UINT_PTR id);
  void OnCustomDraw(NMHDR* hdr, LRESULT* result);
  void OnDblClick(NMHDR* hdr, LRESULT* result);
  void OnRescanButton() { Rescan(); }

  int m_nCountdown = 0;
  int m_bFirstFill = 1;
  int m_nSettle = 1;
  CFont m_statusFont;
  CFont m_listFont;
  DECLARE_MESSAGE_MAP()
};
