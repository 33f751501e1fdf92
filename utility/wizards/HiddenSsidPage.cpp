// CHiddenSsidPage (see HiddenSsidPage.h).
#include "utility/wizards/HiddenSsidPage.h"

#include "platform/base/text.h"
#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"

namespace {
// Slot order, top to bottom: the order the radios are packed in.
const UINT kSlotRadios[4] = {IDC_RADIO_WPA2PSK, IDC_RADIO_WPAPSK, IDC_RADIO_WEP, IDC_RADIO_NONE};
// Hidden-network security mask bits of the Networks page.
constexpr DWORD kMaskNone = 1, kMaskWep = 2, kMaskWpa = 4, kMaskWpa2 = 8;
}  // namespace

// OnRadioClicked receives every button click whose id falls in this range, and it ignores any id
// that is not one of the four security radios.
BEGIN_MESSAGE_MAP(CHiddenSsidPage, CWizardPage)
  ON_EN_CHANGE(IDC_HIDDEN_SSID, OnSsidChange)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_RADIO_WEP, IDC_RADIO_WPA2PSK, OnRadioClicked)
END_MESSAGE_MAP()

CHiddenSsidPage::CHiddenSsidPage(CWnd* parent) : CWizardPage(IDD_HIDDEN_SSID, parent) { m_nStep = 2; }

// Records each radio's rectangle in page client coordinates while the radios still stand where the
// template puts them. These rectangles are the fixed slots that ShowSupportedSecurity packs radios
// into and that SlotOfRadio compares against, so this must run before any radio is moved.
BOOL CHiddenSsidPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpTextField(m_ssid, IDC_HIDDEN_SSID, 32, TEXT_FIELD_PLAIN);
  for (int i = 0; i < 4; ++i) {
    GetDlgItem(kSlotRadios[i])->GetWindowRect(&m_slots[i]);
    ScreenToClient(&m_slots[i]);
  }
  return TRUE;
}

// Any kind other than WEP, WPA-PSK or WPA2-PSK maps to the "none" radio.
UINT CHiddenSsidPage::RadioOfKind(int kind) {
  switch (kind) {
    case HIDDEN_KIND_WEP: return IDC_RADIO_WEP;
    case HIDDEN_KIND_WPA_PSK: return IDC_RADIO_WPAPSK;
    case HIDDEN_KIND_WPA2_PSK: return IDC_RADIO_WPA2PSK;
    default: return IDC_RADIO_NONE;
  }
}

// Matches the radio to a slot by its top edge alone, and returns -1 when that top matches no
// recorded slot.
int CHiddenSsidPage::SlotOfRadio(UINT id) {
  CRect r;
  GetDlgItem(id)->GetWindowRect(&r);
  ScreenToClient(&r);
  for (int i = 0; i < 4; ++i)
    if (r.top == m_slots[i].top) return i;
  return -1;
}

// Starts by hiding all four radios, so only the kinds whose mask bit is set end up visible. For
// example, with mask 3 (WEP and none), WPA2 and WPA each raise the count, WEP moves to slot 0 and
// "none" to slot 1.
void CHiddenSsidPage::ShowSupportedSecurity() {
  for (UINT id : kSlotRadios) GetDlgItem(id)->ShowWindow(SW_HIDE);
  DWORD mask = WizardHost()->GetHiddenSecurityMask();
  const bool shown[4] = {(mask & kMaskWpa2) != 0, (mask & kMaskWpa) != 0, (mask & kMaskWep) != 0,
                         (mask & kMaskNone) != 0};
  for (int i = 0; i < 4; ++i)
    if (shown[i]) GetDlgItem(kSlotRadios[i])->ShowWindow(SW_SHOW);
  auto moveTo = [this](UINT id, int slot) {
    const CRect& r = m_slots[slot];
    GetDlgItem(id)->MoveWindow(r.left, r.top, r.Width(), r.Height());
  };
  // With no secured kind offered, only "none" is moved, to the top slot; the other radios stay
  // hidden where they were.
  if (!shown[0] && !shown[1] && !shown[2]) {
    moveTo(IDC_RADIO_NONE, 0);
    return;
  }
  // Each moves up by the number of unsupported options above it.
  int unsupported = 0;
  for (int i = 0; i < 4; ++i) {
    moveTo(kSlotRadios[i], i - unsupported);
    // The last radio has no slot below it, so whether it is shown never changes anyone's position.
    if (i < 3 && !shown[i]) ++unsupported;
  }
}

// Checks exactly one radio, the one for the kind, and unchecks the other three.
void CHiddenSsidPage::SelectKind(int kind) {
  m_nSelectedKind = kind;
  for (UINT id : kSlotRadios) CheckDlgButton(id, id == RadioOfKind(kind) ? BST_CHECKED : BST_UNCHECKED);
}

// A security use of 4, or WPA-PSK with authentication type 4, selects WPA-PSK. Any value not
// listed, such as WPA-PSK with type 7, falls through to WPA2-PSK.
void CHiddenSsidPage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  if (m_ssid.GetWindowTextLength() == 0) WizardEnableNext(this, FALSE);
  DWORD use = p->Adv.dwSecurityUse;
  if (use == SECURITY_USE_NONE)
    SelectKind(HIDDEN_KIND_NONE);
  else if (use == SECURITY_USE_WEP)
    SelectKind(HIDDEN_KIND_WEP);
  else if ((use == SECURITY_USE_WPA_PSK && p->Adv.Block.dwAuthenticationType == 4) || use == 4)
    SelectKind(HIDDEN_KIND_WPA_PSK);
  else
    SelectKind(HIDDEN_KIND_WPA2_PSK);
  // The buffer is one byte longer than szESSID, so an SSID that fills the field without a
  // terminator still ends in a null.
  char ssid[sizeof(p->Head.szESSID) + 1] = {};
  SafeCopy(ssid, sizeof(ssid), p->Head.szESSID, sizeof(p->Head.szESSID));
  m_strSsid = ssid;
  m_ssid.SetWindowText(m_strSsid);  // evaluates Next through the change notification
  UpdateNextButton();
  m_ssid.SetFocus();
}

// Next needs a non-empty SSID and the selected kind's radio left visible by ShowSupportedSecurity.
// WizardEnableNext ignores the call unless this page is the current one.
void CHiddenSsidPage::UpdateNextButton() {
  // Offered, not on screen: the page is entered before it is shown.
  BOOL offered = (GetDlgItem(RadioOfKind(m_nSelectedKind))->GetStyle() & WS_VISIBLE) != 0;
  BOOL enable = m_ssid.GetWindowTextLength() > 0 && offered;
  WizardEnableNext(this, enable);
}

void CHiddenSsidPage::OnSsidChange() { UpdateNextButton(); }

// A click can only turn Next on, and only when an SSID is typed; it never turns Next off.
void CHiddenSsidPage::OnRadioClicked(UINT id) {
  if (id != IDC_RADIO_WEP && id != IDC_RADIO_WPAPSK && id != IDC_RADIO_NONE && id != IDC_RADIO_WPA2PSK) return;
  m_nSelectedKind = id == IDC_RADIO_WEP       ? HIDDEN_KIND_WEP
                    : id == IDC_RADIO_WPAPSK  ? HIDDEN_KIND_WPA_PSK
                    : id == IDC_RADIO_WPA2PSK ? HIDDEN_KIND_WPA2_PSK
                                              : HIDDEN_KIND_NONE;
  if (m_ssid.GetWindowTextLength() > 0) WizardEnableNext(this, TRUE);
}

// Reads the kind from the radio check marks rather than m_nSelectedKind, giving priority to WPA2,
// then WPA, then WEP, with none as the fallback. It stores at most 32 SSID characters, links the
// next page by kind, and always returns 0, so leaving proceeds.
int CHiddenSsidPage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_ssid.GetWindowText(m_strSsid);
  int kind = IsDlgButtonChecked(IDC_RADIO_WPA2PSK)  ? HIDDEN_KIND_WPA2_PSK
             : IsDlgButtonChecked(IDC_RADIO_WPAPSK) ? HIDDEN_KIND_WPA_PSK
             : IsDlgButtonChecked(IDC_RADIO_WEP)    ? HIDDEN_KIND_WEP
                                                    : HIDDEN_KIND_NONE;
  SafeCopy(p->Head.szESSID, sizeof(p->Head.szESSID), m_strSsid, 32);
  auto* wizard = g_pConnectionWizard;
  switch (kind) {
    case HIDDEN_KIND_WPA_PSK:
      WizardSetWpaPsk(p, SECURITY_USE_WPA_PSK, 4, 4);
      LinkTo(wizard->m_pWpaPskPage);
      break;
    case HIDDEN_KIND_WPA2_PSK:
      // Typed by hand, WPA2-PSK keeps SecurityUse 3; the apply road treats 3 and 7 alike.
      WizardSetWpaPsk(p, SECURITY_USE_WPA_PSK, 7, 6);
      LinkTo(wizard->m_pWpaPskPage);
      break;
    case HIDDEN_KIND_WEP:
      WizardSetWep(p);
      LinkTo(wizard->m_pWepMethodPage);
      break;
    default:
      WizardSetNoSecurity(p);
      LinkTo(wizard->m_pSavePage);
      break;
  }
  return 0;
}
