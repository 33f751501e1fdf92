// The connection wizard's key pages: the WPA-PSK passphrase (255), the choice of WEP
// method (257), the WEP passphrase (258) and the WEP hex key (259). The three key fields
// start masked with "*" and edit normally while masked.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/wizards/WizardPage.h"

class CWpaPskPage : public CWizardPage {
 public:
  explicit CWpaPskPage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

 protected:
  void OnPassphraseChange();
  void OnHideClicked();
  CCharFilterEdit m_passphrase;
  DECLARE_MESSAGE_MAP()
};

class CWepMethodPage : public CWizardPage {
 public:
  explicit CWepMethodPage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void*) override {}
  BOOL OnInitDialog() override;
  int m_nMethod = 0;  // 0 passphrase, 1 hex key
};

class CWepPassphrasePage : public CWizardPage {
 public:
  explicit CWepPassphrasePage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

 protected:
  void OnPassphraseChange();
  void OnKeyLengthChange();
  void OnHideClicked();
  CCharFilterEdit m_passphrase;
  CComboBox m_length;
  DECLARE_MESSAGE_MAP()
};

// Key slots and the text remembered per length live as long as the wizard.
class CWepHexKeyPage : public CWizardPage {
 public:
  explicit CWepHexKeyPage(CWnd* parent);
  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

  // Hex digits a key of the length code (0 64, 1 128, 2 152 bits) has.
  static int RequiredLength(int code);
  void UpdateNextButton();
  void OnKeyLengthChange();
  void OnKeyIndexChange();

  struct KEY_SLOT {
    CString text;
    int code = 0;
  };
  KEY_SLOT m_slots[4];
  CString m_remembered[3];
  int m_nKey = 0;     // the key the edit shows
  int m_nLength = 0;  // its length code

 protected:
  void OnKeyChange() { UpdateNextButton(); }
  void OnHideClicked();
  void SelectLength(int code);
  CCharFilterEdit m_key;
  CComboBox m_keyIndex;
  CComboBox m_keyLength;
  DECLARE_MESSAGE_MAP()
};
