// Drawing: the GDI32 calls the utility's windows and controls make.
//
// Our own rasteriser behind Windows' names and constants, because the controls rely on
// GDI's exact behaviour: ternary raster operations, monochrome masks with the DC colours
// deciding the colour/mono conversion, LineTo leaving out its last pixel, rectangles that
// exclude their right and bottom edges. Colours are COLORREF 0x00BBGGRR; the palette flags
// in the top byte are accepted and ignored. Text goes through FreeType and fontconfig, with
// a fixed-metric test font for exact layout tests.
#pragma once
#include "platform/ui/winuser.h"

// ---- records -----------------------------------------------------------------------------
#define LF_FACESIZE 32
// Fields follow the argument order of CreateFontA, which takes them one by one from height to face
// name, while CreateFontIndirectA reads the whole record through a const pointer.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // A fixed LF_FACESIZE (32) byte array inside the record, so 31 characters is the longest face
  // name that still fits a terminating NUL.
  CHAR lfFaceName[LF_FACESIZE];
};
// Only the ANSI records exist, so the unsuffixed names always mean the A forms and all text here
// is 8-bit CHAR.
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;
typedef LOGFONTA* LPLOGFONT;

// GetTextMetricsA fills this record; tmFirstChar through tmBreakChar are single bytes, which
// matches the 8-bit character range of the A text calls.
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRICA;

// bmWidthBytes is the size of one row, so a buffer holding every row spans bmWidthBytes × bmHeight
// bytes, for example 4 × 16 = 64 for sixteen 4-byte rows; bmBits carries no length of its own.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

// Bytes run blue, green, red, while a COLORREF keeps red in its lowest byte, so converting a
// palette entry to a COLORREF means swapping the red and blue bytes.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
// biCompression can only be BI_RGB here, the one compression value this header defines.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// bmiColors is declared with a single entry, so a caller supplying a longer colour table has to
// allocate extra memory after the header for the remaining entries.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
// Both are zero; DIB_RGB_COLORS is the only value defined for the usage argument of
// CreateDIBSection.
#define BI_RGB 0
#define DIB_RGB_COLORS 0

// lbStyle takes a BS_ value and lbHatch is pointer-sized, wide enough for a handle as well as a
// small HS_ index.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
// The width is a POINT here, while CreatePen takes a single int width; CreatePenIndirect is the
// call that reads this record.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

// Only handles are held, not pixels; the hotspot fields are DWORD, so a hotspot can never be
// negative.
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

// EndPaint receives this through a const pointer, so the record BeginPaint filled goes back
// unchanged; rgbReserved is 32 opaque bytes.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;
};

// ---- constants ---------------------------------------------------------------------------
#define CLR_INVALID 0xFFFFFFFF
// With RGB packing as 0x00BBGGRR, PALETTERGB(255, 0, 0) is 0x02000000 | 0x000000FF = 0x020000FF,
// the same colour with only the top byte set.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// The same index as NULL_BRUSH, so both names select one stock object.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// No stock index 9 is defined between the pens (6 to 8) and the fonts (10 onward).
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// GetObjectType / GetCurrentObject.
#define OBJ_PEN 1
// OBJ_DC and OBJ_MEMDC are distinct values, so a check for any device context has to accept both;
// 4 and 9 are unassigned.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Ternary raster operations.
#define SRCCOPY 0x00CC0020
// Each code is a full DWORD passed as the rop of PatBlt, BitBlt, StretchBlt or MaskBlt, and the
// top byte of every one is zero, leaving that byte free for MAKEROP4.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Moves byte 2 of back into the top byte and ORs in fore: MAKEROP4(SRCCOPY, PATCOPY) gives
// 0xF0000000 | 0x00CC0020 = 0xF0CC0020; fore must keep its top byte zero or it mixes into the
// result.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// Binary raster operations (SetROP2).
#define R2_BLACK 1
// Sixteen codes numbered 1 to 16, none of them zero.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Styles sit in the low nibble, so style & PS_STYLE_MASK isolates them: 0x12 masks to 0x2, PS_DOT.
#define PS_STYLE_MASK 0x0000000F
// Brush styles reuse the small numbers of the pen styles, so BS_SOLID and PS_SOLID are both 0 and
// only the call they are passed to tells them apart.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
// These values go into CreateHatchBrush's hatch argument or LOGBRUSH.lbHatch when lbStyle is
// BS_HATCHED.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes, text alignment, ExtTextOut, stretch modes, map modes.
#define TRANSPARENT 1
#define OPAQUE 2
// TA_NOUPDATECP, TA_LEFT and TA_TOP are all zero, so they cannot be detected with a bit test; only
// the absence of the other bits marks them.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// TA_CENTER is 6 = 2 | 4, so align & TA_RIGHT is also nonzero for centred text; the horizontal
// choice has to be read as (align & TA_CENTER) compared with a value.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
// TA_BASELINE is 24 = 8 | 16 and so contains the TA_BOTTOM bit; the vertical choice is read as
// (align & TA_BASELINE) compared with 0, 8 or 24.
#define TA_BASELINE 24
// Separate bits, so opaque filling and clipping to the rect can be combined as 6.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// The STRETCH_ names below are aliases of these three, not further modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
// MM_TEXT is the only mapping mode this header defines.
#define MM_TEXT 1

// Regions.
#define ERROR 0
// ERROR is 0, so a zero result from the region calls can be told apart from NULLREGION,
// SIMPLEREGION and COMPLEXREGION.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// Mode argument of CombineRgn, numbered 1 to 5.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// GetDeviceCaps.
#define TECHNOLOGY 2
// GetDeviceCaps index values, all even.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
// These share the DT_ prefix and the values 0, 1 and 2 with DT_TOP, DT_CENTER and DT_RIGHT, so
// mixing the two groups compiles without complaint.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// Fonts.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
// FW_NORMAL and FW_REGULAR are the same weight.
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
// Pitch uses the low bits and family the high nibble, so they combine by OR: FIXED_PITCH |
// FF_MODERN is 0x31.
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// DrawText.
#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are zero, so they are the defaults whenever no other alignment bit is set.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
// The three ellipsis styles are separate bits, so nothing in the values themselves stops a caller
// from setting more than one.
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// DrawEdge.
#define BDR_RAISEDOUTER 0x0001
// Outer borders use bits 1 and 2, inner borders bits 4 and 8, so each EDGE_ value picks one outer
// and one inner border.
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
// EDGE_RAISED is 1 | 4 = 5, EDGE_SUNKEN 2 | 8 = 10, EDGE_ETCHED 2 | 4 = 6 and EDGE_BUMP 1 | 8 = 9.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
// The side flags reuse the values 1 to 8 of the BDR_ bits but travel in DrawEdge's separate flags
// argument; BF_RECT is 0xF.
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
// Modifier flags sit from 0x0800 upward, clear of the four side bits, so they OR freely with
// BF_RECT.
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// DrawState.
#define DST_COMPLEX 0x0000
// Content types occupy the low nibble and DSS_ state flags start at 0x0010, so one flags value
// carries both.
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
#define DSS_NORMAL 0x0000
#define DSS_UNION 0x0010
#define DSS_DISABLED 0x0020
#define DSS_MONO 0x0080
#define DSS_HIDEPREFIX 0x0200
#define DSS_PREFIXONLY 0x0400
#define DSS_RIGHT 0x8000
// Drawing callback for DrawStateA, given the data and wData it received and the cx by cy size.
typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC hdc, LPARAM data, WPARAM wData, int cx, int cy);

// DrawIconEx.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_NORMAL is DI_MASK | DI_IMAGE, 1 | 2 = 3.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// System colours.
#define COLOR_SCROLLBAR 0
// Several names share an index, such as COLOR_BTNFACE and COLOR_3DFACE at 15.
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
// COLOR_COUNT is 31, above the highest named index (28); 25, 29 and 30 have no name here.
#define COLOR_COUNT 31

// ---- device contexts ---------------------------------------------------------------------
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HWND WindowFromDC(HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
// Pairs with CreateCompatibleDC, while DCs from GetDC, GetWindowDC and GetDCEx go back through
// ReleaseDC, which also takes the window.
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// Takes the int that SaveDC returned.
BOOL RestoreDC(HDC hdc, int saved);
int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// The type argument takes an OBJ_ value.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
// count is the number of POINTs in the array, which is converted in place.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
BOOL DPtoLP(HDC hdc, LPPOINT points, int count);
int GetClipBox(HDC hdc, LPRECT rect);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rect);

// ---- objects -----------------------------------------------------------------------------
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
// size states how many bytes out can hold.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ object);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// The pixel pointer comes back through bits, a void** out-parameter.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// The size is a LONG here but a DWORD in SetBitmapBits.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// mode is one of RGN_AND to RGN_COPY.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);

// ---- drawing -----------------------------------------------------------------------------
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
// The mask is a bitmap handle, not a DC, with its own origin mx, my.
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, HBITMAP mask, int mx, int my,
             DWORD rop);
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
// data and wData are handed to proc unchanged when a callback is given.
BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags);

// ---- icons -------------------------------------------------------------------------------
HICON CreateIconIndirect(PICONINFO info);
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

// ---- text --------------------------------------------------------------------------------
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format);
// Takes a writable LPSTR where DrawTextA takes LPCSTR, so callers must pass modifiable memory.
int DrawTextExA(HDC hdc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size);
// Same signature as GetTextExtentPoint32A.
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
int GetTextFaceA(HDC hdc, int size, LPSTR face);
int MulDiv(int number, int numerator, int denominator);

// ---- system colours ----------------------------------------------------------------------
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
// Changes colours and sends WM_SYSCOLORCHANGE to every top-level window.
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors);
