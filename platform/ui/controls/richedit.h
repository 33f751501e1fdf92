// The rich edit control as the utility's help panes use it (read-only, scrolling, RTF
// streamed in), and the RTF reader behind it.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/controls/commctrl.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS10A "RICHEDIT"

#ifndef EM_GETFIRSTVISIBLELINE
#define EM_GETFIRSTVISIBLELINE 0x00CE
#endif
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define SF_TEXT 0x0001
#define SF_RTF 0x0002
#define SFF_SELECTION 0x8000
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_SCROLL 0x00000004

typedef DWORD(CALLBACK* EDITSTREAMCALLBACK)(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got);
struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

namespace sim {

// A stretch of text with one look. Text is Windows-1252; '\n' ends a paragraph, '\t' is a tab.
struct CRtfRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  COLORREF color = 0;   // from the colour table; kAutoColor: the default text colour
  int halfPoints = 24;  // \fs
  std::string face;     // from the font table ("" when it has none)
  static constexpr COLORREF kAutoColor = 0xFF000000;
};

// Reads an RTF document into runs: groups, \par and \line, \tab, \'xx, \uN with its
// fallback skipped (\ucN), skipped destinations (\*, font, colour and style tables, info,
// pictures...), bold, italic, underline, colour, size and font. Unknown words are ignored;
// malformed input (unbalanced groups, truncated escapes) ends the text there, never reads
// outside it. Consecutive runs of the same look are merged.
std::vector<CRtfRun> RtfRead(const std::string& rtf);
// The plain text of the runs.
std::string RtfPlainText(const std::vector<CRtfRun>& runs);

void CtlRegisterRichEdit();

}  // namespace sim
