// The dialog manager: dialogs from resource templates, the default dialog procedure,
// keyboard navigation, modal loops.
#pragma once
#include "platform/ui/dlgcodes.h"
#include "platform/ui/resources.h"
#include "platform/ui/wingdi.h"

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param);
#define CreateDialogA(i, n, p, f) CreateDialogParamA(i, n, p, f, 0)
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
#define DialogBoxA(i, n, o, f) DialogBoxParamA(i, n, o, f, 0)
BOOL EndDialog(HWND dlg, INT_PTR result);
LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
BOOL IsDialogMessageA(HWND dlg, LPMSG msg);
BOOL MapDialogRect(HWND dlg, LPRECT rect);
LONG GetDialogBaseUnits();

namespace sim {
// A dialog from a template (the class library's dialogs come through here too).
HWND UiCreateDialog(HINSTANCE instance, const UiDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param);
// The modal loop of a created dialog: disables the owner, runs until EndDialog, hides the
// dialog, re-enables and re-activates the owner; answers EndDialog's result. showOnIdle
// shows a hidden dialog when the loop first idles.
INT_PTR UiRunModal(HWND dlg, HWND owner, bool showOnIdle);
// Dialog base units of a font (average letter width, text height).
void UiDialogBaseUnits(HFONT font, int* x, int* y);
}  // namespace sim
