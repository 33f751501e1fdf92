// The pages' adapter choice (see AdapterChoice.h).
#include "utility/pages/AdapterChoice.h"

#include <cstring>

#include "platform/mfc/cctrls.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/pages/SettingsPage.h"

const int kAdapterComboIds[4] = {1118, 1175, 1123, 1176};

void OnPageAdapterChoice(CPageHost* host, CWnd* page, int comboId, BOOL setCaption) {
  if (!page || !host || !g_pAdapterManager) return;
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(comboId));
  if (!combo) return;
  int index = combo->GetCurSel();
  // The combos show the manager's list in its order: the same index is no choice.
  if (index < 0 || index == g_pAdapterManager->GetCurrentIndex()) return;
  CString chosen;
  combo->GetLBText(index, chosen);
  if (setCaption) host->SetMainCaption(chosen);
  // The list text is "[n] description": the description follows its first blank.
  for (int i = 0; i < g_pAdapterManager->GetAdapterCount(); ++i) {
    _ADAPTERINFO info;
    if (!g_pAdapterManager->GetAdapterInfo(&info, i)) continue;
    const char* text = info.szListText;
    const char* blank = (const char*)memchr(text, ' ', strnlen(text, sizeof(info.szListText)));
    CString description = blank ? CString(blank + 1) : CString();
    if (description.CompareNoCase(chosen) != 0) continue;
    host->SetAdapterInfo(info);
    g_pAdapterManager->SelectAdapter(i);
    break;
  }
  for (int i = 0; i < g_windowList.GetSize(); ++i) {
    CWnd* w = g_windowList[i];
    if (!w || !w->m_hWnd) continue;
    for (int id : kAdapterComboIds)
      if (CWnd* other = w->GetDlgItem(id)) other->SendMessage(CB_SETCURSEL, (WPARAM)index);
  }
  host->ShowChosenAdapter();
  if (CSettingsPage* settings = host->GetSettingsPage()) {
    settings->EnableDelete(FALSE);
    settings->EnableSave(FALSE);
  }
}
