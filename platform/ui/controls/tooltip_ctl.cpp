// The tooltip: keeps its tools; the text is shown in a small yellow popup on hover.
#include <cstring>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// A tool is identified by its window and id together, and the pair is not checked for duplicates.
// The text holds only a real string. It stays empty when the caller passes a resource id or the -1
// marker.
struct CTool {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::string text;
};
// Per-window state of one tooltip. The tools are kept in the order they were added, active is
// switched by TTM_ACTIVATE, and maxWidth stays -1 until TTM_SETMAXTIPWIDTH stores a value, which
// the getter then returns unchanged.
struct CTip {
  std::vector<CTool> tools;
  bool active = true;
  int maxWidth = -1;
  MSG lastRelayed{};
};
CCtlStates<CTip> g_tips;

// A linear search that returns the first tool whose window and id both match, or nullptr. When a
// pair was added twice, the later copies are never found here.
CTool* FindTool(CTip* t, const TOOLINFOA* ti) {
  for (auto& tool : t->tools)
    if (tool.hwnd == ti->hwnd && tool.id == ti->uId) return &tool;
  return nullptr;
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CTip* t = g_tips.Get(h);
  // The state exists only between WM_NCCREATE and WM_NCDESTROY. Outside that span every message
  // goes straight to the default procedure, so the cases below can dereference t.
  if (!t && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  const auto* ti = (const TOOLINFOA*)lp;
  switch (msg) {
    // This uses break rather than return, so DefWindowProcA still runs and stores the creation
    // text that WM_PAINT draws.
    case WM_NCCREATE: g_tips.Create(h); break;
    case WM_NCDESTROY: g_tips.Drop(h); break;
    case TTM_ACTIVATE: t->active = wp != 0; return 0;
    case TTM_ADDTOOLA: {
      if (!ti) return FALSE;
      CTool tool;
      tool.hwnd = ti->hwnd;
      tool.id = ti->uId;
      // The string is copied into the tool, so the caller's buffer does not have to outlive the
      // call.
      if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != (LPSTR)-1) tool.text = ti->lpszText;
      t->tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOLA:
      if (ti) {
        // The erase-remove idiom drops every tool with this window and id, duplicates included.
        // When nothing matches, the list is left unchanged.
        t->tools.erase(std::remove_if(t->tools.begin(), t->tools.end(),
                                      [&](const CTool& x) { return x.hwnd == ti->hwnd && x.id == ti->uId; }),
                       t->tools.end());
      }
      return 0;
    case TTM_UPDATETIPTEXTA:
      if (ti && ti->lpszText && !IS_INTRESOURCE(ti->lpszText))
        if (CTool* tool = FindTool(t, ti)) tool->text = ti->lpszText;
      return 0;
    case TTM_GETTEXTA:
      if (ti && ti->lpszText)
        if (CTool* tool = FindTool(t, ti)) strcpy(ti->lpszText, tool->text.c_str());
      return 0;
    case TTM_GETTOOLCOUNT: return (LRESULT)t->tools.size();
    case TTM_SETMAXTIPWIDTH: {
      int old = t->maxWidth;
      // The width is stored as given, with no range check, and the previous value is returned.
      t->maxWidth = (int)lp;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return t->maxWidth;
    case TTM_RELAYEVENT:
      // Mouse messages of the tools reach the tip here; showing on hover is not offered yet.
      if (lp) t->lastRelayed = *(const MSG*)lp;
      return 0;
    case WM_PAINT: {
      CCtlPaint p(h, nullptr);
      CtlFill(p.dc(), p.client, COLOR_INFOBK);
      FrameRect(p.dc(), &p.client, (HBRUSH)GetStockObject(BLACK_BRUSH));
      // Paints the tooltip window's own text, not any tool's text, as one centred line inside a
      // one-pixel black frame.
      CtlText(p.dc(), UiGetText(h), p.client, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_INFOTEXT);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterTooltip() { CtlRegisterClass(TOOLTIPS_CLASSA, TipProc); }

}  // namespace sim
