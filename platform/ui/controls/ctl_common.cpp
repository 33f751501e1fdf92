// Shared control plumbing: notifications, painting helpers, class registration, the
// in-process clipboard and image lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/osversion.h"
#include "platform/ui/controls/ctl_internal.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/gdi_internal.h"
#include "platform/ui/gdi_sim.h"

namespace sim {

HWND CtlNotifyTarget(HWND hwnd) {
  HWND p = GetParent(hwnd);
  return p ? p : GetWindow(hwnd, GW_OWNER);
}

void CtlCommand(HWND hwnd, UINT code) {
  HWND target = CtlNotifyTarget(hwnd);
  if (target) SendMessageA(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

LRESULT CtlNotify(HWND hwnd, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = hwnd;
  hdr->idFrom = (UINT_PTR)GetDlgCtrlID(hwnd);
  hdr->code = code;
  HWND target = CtlNotifyTarget(hwnd);
  return target ? SendMessageA(target, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr) : 0;
}

HFONT CtlFont(HFONT font) { return font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

CCtlPaint::CCtlPaint(HWND hwnd, HFONT font) : m_hwnd(hwnd) {
  BeginPaint(hwnd, &m_ps);
  GetClientRect(hwnd, &client);
  m_oldFont = SelectObject(m_ps.hdc, CtlFont(font));
  SetBkMode(m_ps.hdc, TRANSPARENT);
}

CCtlPaint::~CCtlPaint() {
  SelectObject(m_ps.hdc, m_oldFont);
  EndPaint(m_hwnd, &m_ps);
}

void CtlColorDefaults(HDC dc, UINT ctlColorMsg, int sysColor) {
  bool window = ctlColorMsg == WM_CTLCOLOREDIT || ctlColorMsg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(ctlColorMsg == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : sysColor));
  SetBkMode(dc, OPAQUE);
}

HBRUSH CtlColorBrush(HWND hwnd, HDC dc, UINT ctlColorMsg, int sysColor) {
  // The DC the parent sees holds the defaults; whatever it sets on it is what the control's
  // text is drawn with.
  CtlColorDefaults(dc, ctlColorMsg, sysColor);
  HWND target = CtlNotifyTarget(hwnd);
  HBRUSH b = target ? (HBRUSH)SendMessageA(target, ctlColorMsg, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
  return b ? b : GetSysColorBrush(sysColor);
}

void CtlFill(HDC dc, const RECT& r, int sysColor) { FillRect(dc, &r, GetSysColorBrush(sysColor)); }

void CtlText(HDC dc, const std::string& text, RECT r, UINT format, int sysColor) {
  // The DC keeps the colours the parent asked for: a list's next rows are drawn with them
  // after its highlighted row (white text left behind would draw them white on white).
  COLORREF ink = SetTextColor(dc, GetSysColor(sysColor));
  int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), (int)text.size(), &r, format);
  SetTextColor(dc, ink);
  SetBkMode(dc, mode);
}

void CtlTextAsAsked(HDC dc, const std::string& text, RECT r, UINT format, bool enabled) {
  COLORREF ink = GetTextColor(dc);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), (int)text.size(), &r, format);
  SetTextColor(dc, ink);
}

namespace {
// A control measures on its font's description: a window DC for each measure costs a window
// lookup, a DC and two font selections, and lists measure once per cell. A handle that is no
// font is measured in a DC, which then keeps its own font.
bool FontOf(HFONT font, LOGFONTA* lf) { return GetObjectA(CtlFont(font), sizeof *lf, lf) == (int)sizeof *lf; }
}  // namespace

int CtlLineHeight(HWND hwnd, HFONT font) {
  TEXTMETRICA tm{};
  LOGFONTA lf;
  if (FontOf(font, &lf)) {
    GdiTextMetrics(lf, &tm);
  } else {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, CtlFont(font));
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return std::max(1, (int)(tm.tmHeight + tm.tmExternalLeading));
}

int CtlTextWidth(HWND hwnd, HFONT font, const char* text) {
  SIZE size{};
  LOGFONTA lf;
  if (FontOf(font, &lf)) {
    GdiTextExtent(lf, text, (int)strlen(text), &size);
  } else {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, CtlFont(font));
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return size.cx;
}

int CtlCopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int n = std::min((int)text.size(), size - 1);
  memcpy(buffer, text.data(), (size_t)n);
  buffer[n] = 0;
  return n;
}

namespace {
// USER32's exports that programs look up at run time rather than link (GetComboBoxInfo
// arrived after the first Windows versions, so callers probe for it).
FARPROC User32Export(const char* name) {
  if (strcmp(name, "GetComboBoxInfo") == 0) return reinterpret_cast<FARPROC>(&GetComboBoxInfo);
  return nullptr;
}
}  // namespace

void CtlSetBar(HWND hwnd, int bar, int count, int page, int pos, UINT flags) {
  SCROLLINFO now{sizeof(now), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  int max = std::max(0, count - 1);
  bool shown = (GetWindowLongA(hwnd, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
  bool fits = count <= page;
  // Unchanged settings and a bar already as it should be: nothing to redraw.
  if (GetScrollInfo(hwnd, bar, &now) && now.nMin == 0 && now.nMax == max && now.nPage == (UINT)std::max(0, page) &&
      now.nPos == pos && shown == (!fits || (flags & SIF_DISABLENOSCROLL) != 0))
    return;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | flags, 0, max, (UINT)std::max(0, page), pos, 0};
  SetScrollInfo(hwnd, bar, &si, TRUE);
}

int CtlVScrollTarget(WPARAM wParam, int top, int page, int count) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return top - 1;
    case SB_LINEDOWN: return top + 1;
    case SB_PAGEUP: return top - std::max(1, page);
    case SB_PAGEDOWN: return top + std::max(1, page);
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return (int)HIWORD(wParam);
    default: return top;
  }
}

void CtlRegisterClass(const char* name, WNDPROC proc, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  UiRegisterSystemClass(wc);
}

void UiRegisterControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    OsRegisterModule("user32", &User32Export);
    CtlRegisterButtonStatic();
    CtlRegisterEdit();
    CtlRegisterListCombo();
    CtlRegisterTab();
    CtlRegisterProgress();
    CtlRegisterTrackbar();
    CtlRegisterTooltip();
    CtlRegisterHeader();
    CtlRegisterListView();
    CtlRegisterRichEdit();
    CtlRegisterScrollBar();
  });
}

namespace {
// Programs that link the controls get their classes before main, as system classes are on
// Windows, so dialogs from resources find "Button" and "Edit" without an explicit call.
const bool g_registeredAtStart = (UiRegisterControls(), true);
}  // namespace

// ---- clipboard ----
namespace {
std::mutex g_clipLock;
bool g_clipHas = false;
std::string g_clipText;
}  // namespace

void ClipboardSetText(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_clipLock);
  g_clipText = text;
  g_clipHas = true;
}

bool ClipboardGetText(std::string* text) {
  std::lock_guard<std::mutex> lock(g_clipLock);
  if (!g_clipHas) return false;
  *text = g_clipText;
  return true;
}

}  // namespace sim

using namespace sim;

void InitCommonControls() { UiRegisterControls(); }
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  UiRegisterControls();
  return TRUE;
}

BOOL OpenClipboard(HWND) { return TRUE; }
BOOL CloseClipboard() { return TRUE; }
BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> lock(g_clipLock);
  g_clipHas = false;
  g_clipText.clear();
  return TRUE;
}
BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard<std::mutex> lock(g_clipLock);
  return format == CF_TEXT && g_clipHas;
}
HANDLE GetClipboardData(UINT format) {
  std::lock_guard<std::mutex> lock(g_clipLock);
  if (format != CF_TEXT || !g_clipHas) return nullptr;
  return (HANDLE)g_clipText.c_str();
}
LPVOID GlobalLock(HGLOBAL memory) { return memory; }
BOOL GlobalUnlock(HGLOBAL) { return TRUE; }

// ---- image lists: a strip of images, each a bitmap + optional mask or an icon ----
struct _IMAGELIST {
  int cx = 0, cy = 0;
  UINT flags = 0;
  struct Image {
    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    HICON icon = nullptr;
  };
  std::vector<Image> images;
};

namespace {
std::mutex g_ilLock;
std::vector<HIMAGELIST>& Lists() {
  static auto* v = new std::vector<HIMAGELIST>();
  return *v;
}
bool Live(HIMAGELIST l) { return l && std::find(Lists().begin(), Lists().end(), l) != Lists().end(); }
void Free(_IMAGELIST::Image& im) {
  if (im.bitmap) DeleteObject(im.bitmap);
  if (im.mask) DeleteObject(im.mask);
  if (im.icon) DestroyIcon(im.icon);
}
}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new _IMAGELIST();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  std::lock_guard<std::mutex> lock(g_ilLock);
  Lists().push_back(l);
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list)) return FALSE;
  for (auto& im : list->images) Free(im);
  Lists().erase(std::find(Lists().begin(), Lists().end(), list));
  delete list;
  return TRUE;
}

// A bitmap wider than one image adds one image per cx columns, as on Windows.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list) || !image) return -1;
  BITMAP bm{};
  if (!GetObjectA(image, sizeof(bm), &bm)) return -1;
  int first = (int)list->images.size();
  int count = std::max(1, (int)bm.bmWidth / list->cx);
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, image);
  for (int i = 0; i < count; ++i) {
    _IMAGELIST::Image im;
    im.bitmap = CreateBitmap(list->cx, list->cy, 1, 32, nullptr);
    HGDIOBJ o = SelectObject(dst, im.bitmap);
    BitBlt(dst, 0, 0, list->cx, list->cy, src, i * list->cx, 0, SRCCOPY);
    if (mask && (list->flags & ILC_MASK)) {
      SelectObject(src, mask);
      im.mask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
      SelectObject(dst, im.mask);
      BitBlt(dst, 0, 0, list->cx, list->cy, src, i * list->cx, 0, SRCCOPY);
      SelectObject(src, image);
    }
    SelectObject(dst, o);
    list->images.push_back(im);
  }
  SelectObject(src, oldSrc);
  DeleteDC(src);
  DeleteDC(dst);
  return first;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list) || !icon) return -1;
  _IMAGELIST::Image im;
  im.icon = CopyIcon(icon);
  if (index < 0) {
    list->images.push_back(im);
    return (int)list->images.size() - 1;
  }
  if (index >= (int)list->images.size()) {
    DestroyIcon(im.icon);
    return -1;
  }
  Free(list->images[(size_t)index]);
  list->images[(size_t)index] = im;
  return index;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  return Live(list) ? (int)list->images.size() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list)) return FALSE;
  if (index == -1) {
    for (auto& im : list->images) Free(im);
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= (int)list->images.size()) return FALSE;
  Free(list->images[(size_t)index]);
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

namespace {
// Draws one image as itself: an icon through its mask, a bitmap through its list mask.
void DrawImage(const _IMAGELIST& list, const _IMAGELIST::Image& im, HDC hdc, int x, int y) {
  if (im.icon) {
    DrawIconEx(hdc, x, y, im.icon, list.cx, list.cy, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, im.bitmap);
  if (im.mask) {  // mask 1 = transparent: keep the destination there
    MaskBlt(hdc, x, y, list.cx, list.cy, src, 0, 0, im.mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
  } else {
    BitBlt(hdc, x, y, list.cx, list.cy, src, 0, 0, SRCCOPY);
  }
  SelectObject(src, old);
  DeleteDC(src);
}

// The image's own pixels drawn over a plain background, for finding which are opaque.
std::vector<uint32_t> RenderOver(const _IMAGELIST& list, const _IMAGELIST::Image& im, COLORREF background) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(list.cx, list.cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, list.cx, list.cy};
  FillRect(mem, &all, brush);
  DeleteObject(brush);
  DrawImage(list, im, mem, 0, 0);
  SelectObject(mem, old);
  DeleteDC(mem);
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  sim::GdiBitmapPixels(bmp, &w, &h, &px);
  DeleteObject(bmp);
  return px;
}

// The blended styles mix every opaque pixel toward the highlight colour (a quarter of the
// way for ILD_BLEND25, half for ILD_BLEND50), the look of a focused or selected item.
void DrawBlended(const _IMAGELIST& list, const _IMAGELIST::Image& im, HDC hdc, int x, int y, int quarters) {
  std::vector<uint32_t> onBlack = RenderOver(list, im, RGB(0, 0, 0));
  std::vector<uint32_t> onWhite = RenderOver(list, im, RGB(255, 255, 255));
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  int hr = GetRValue(hl), hg = GetGValue(hl), hb = GetBValue(hl);
  auto mix = [&](int c, int target) { return (c * (4 - quarters) + target * quarters + 2) / 4; };
  for (int yy = 0; yy < list.cy; ++yy)
    for (int xx = 0; xx < list.cx; ++xx) {
      size_t i = (size_t)yy * list.cx + xx;
      if (onBlack[i] != onWhite[i]) continue;  // the background shows through here
      uint32_t p = onBlack[i];
      int r = (int)(p >> 16) & 0xFF, g = (int)(p >> 8) & 0xFF, b = (int)p & 0xFF;
      SetPixel(hdc, x + xx, y + yy, RGB(mix(r, hr), mix(g, hg), mix(b, hb)));
    }
}
}  // namespace

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
  std::lock_guard<std::mutex> lock(g_ilLock);
  if (!Live(list) || index < 0 || index >= (int)list->images.size()) return FALSE;
  auto& im = list->images[(size_t)index];
  if (style & ILD_BLEND50)
    DrawBlended(*list, im, hdc, x, y, 2);
  else if (style & ILD_BLEND25)
    DrawBlended(*list, im, hdc, x, y, 1);
  else
    DrawImage(*list, im, hdc, x, y);
  return TRUE;
}
