// The connection wizard's last pages: save as a named profile (256), overwrite a stored
// profile of that name (261), and the review (260, the last page, whose Finish ends the
// wizard). The step labels 1227 and 1228 read their template text, with " (none)" for a
// connection without security and " (no save)" for one that is not saved.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/controls/HintWnd.h"
#include "utility/controls/ImageButton.h"
#include "utility/wizards/WizardPage.h"
#include "wlanlib/adapter/TagProperty.h"

class CSaveProfilePage : public CWizardPage {
 public:
  explicit CSaveProfilePage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

  int m_nSave = 0;  // 0 Yes, 1 No
  CString m_strName;

 protected:
  void OnNameSetFocus();
  void OnNameChange() { UpdateNextButton(); }
  void OnYes();
  void OnNo();
  void UpdateNextButton();

  void DoDataExchange(CDataExchange* pDX) override;
  CCharFilterEdit m_name;
  CString m_stepSave, m_stepSecurity;
  BOOL m_bFirstFocus = FALSE;
  DECLARE_MESSAGE_MAP()
};

class COverwriteProfilePage : public CWizardPage {
 public:
  explicit COverwriteProfilePage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;
  int m_nOverwrite = 0;  // 0 Yes, 1 No

 protected:
  CString m_stepSave, m_stepSecurity;
};

class CReviewPage : public CWizardPage {
 public:
  explicit CReviewPage(CWnd* parent);
  int OnLeavePage(void*) override { return 1; }
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The summary's security text of a record (" WPA2-PSK", " WPA-PSK", " WEP", "Disabled").
  static CString SecurityText(const _TAG_PROPERTY& p);

  BOOL m_bSummaryShown = TRUE;
  BOOL m_bNoSave = FALSE;
  BOOL m_bNoSecurity = FALSE;
  CImageButton m_frame;  // the frame around the three values

 protected:
  void ToggleSummary();
  void SetLabelHint(UINT id, const CString& text);
  CString m_stepSave, m_stepSecurity;
  CHintWnd m_hint;
};

// The step label text for a record's security: the template text, or it with " (none)".
CString WizardSecurityStep(const CString& templateText, DWORD securityUse);
