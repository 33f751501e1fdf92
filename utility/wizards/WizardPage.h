// CWizardPage: one page of the connection or setup wizard, a child dialog inside a wizard
// frame. The frame calls OnLeavePage when Next is pressed (0 moves on to the next link,
// which the page usually sets during the call) and OnEnterPage after moving to a page, with
// a context it passes through unchanged (the connection wizard's profile record, the setup
// wizard's constructor value). Back calls neither, so a page reached by Back shows its
// controls as the user left them. A page's own OK and Cancel do nothing.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"

class CCharFilterEdit;

class CWizardPage : public CDialog {
 public:
  CWizardPage(UINT idTemplate, CWnd* parent);

  // The frame caption while the page shows, for frames that use it.
  virtual CString GetTitle();
  virtual int OnLeavePage(void* context) = 0;
  virtual void OnEnterPage(void* context) = 0;

  CWizardPage* GetPrevPage() const { return m_pPrevPage; }
  CWizardPage* GetNextPage() const { return m_pNextPage; }
  void SetPrevPage(CWizardPage* page) { m_pPrevPage = page; }
  void SetNextPage(CWizardPage* page) { m_pNextPage = page; }
  BOOL IsFirstPage() const { return m_bFirstPage != 0; }
  BOOL IsLastPage() const { return m_bLastPage != 0; }
  // Links page as the next one and this page as its previous one (a forward move).
  void LinkTo(CWizardPage* page);

  // Creates the page as a child of the frame, placed at 0,0, hidden, with Tab reaching in.
  BOOL CreatePage(CWnd* frame);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  // The page's text field as a filtered edit: printable ASCII unless allowed says otherwise,
  // at most limit characters; a key field's "*"-masked text edits normally instead of being
  // wiped on Delete or Backspace. Under the Japanese UI language the field takes the UI
  // font at height -12; under an unknown one the page beeps once.
  enum TEXT_FIELD_KIND { TEXT_FIELD_PLAIN, TEXT_FIELD_KEY };
  void SetUpTextField(CCharFilterEdit& edit, int id, int limit, TEXT_FIELD_KIND kind, const char* allowed = nullptr);
  BOOL OnEraseBkgnd(CDC* dc);
  // The connection pages' pictures on the white: the banner above the step list, the corner
  // picture below it and a check beside each step already done.
  void DrawPictures(CDC* dc);
  // Labels on the page's white; the step list marks the page's own step.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  CWizardPage* m_pPrevPage = nullptr;
  CWizardPage* m_pNextPage = nullptr;
  DWORD m_bFirstPage = 0;
  DWORD m_bLastPage = 0;
  CRect m_rcClient;
  int m_nStep = 0;  // the connection pages' step (1-4) in the step list; 0 none
  CBrush m_white;
  CFont m_stepFont;
  CFont m_textFont;
  CBitmap m_banner, m_corner, m_check;

  DECLARE_MESSAGE_MAP()
};

// Palette-relative white, the pages' background.
#define WIZARD_WHITE 0x02FFFFFF
