// Resources: a text format of our own for dialog templates, string tables, accelerators,
// bitmaps and icons (PNG files beside the text), and a version block with translations.
//
//   DIALOG 102 0 0 418 278            id, x, y, width, height in dialog units
//     STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
//     EXSTYLE WS_EX_CONTROLPARENT
//     CAPTION "Main"
//     FONT 8 "Arial"
//     CONTROL 1018 "button" "&Help" 4 4 45 13 BS_PUSHBUTTON | WS_TABSTOP [exstyle]
//     CONTROL 1017 "button" "Apply" 4 20 45 13 BS_PUSHBUTTON | NOT WS_VISIBLE   (starts hidden)
//   END
//   STRINGTABLE
//     303 "Arial"
//   END
//   ACCELERATORS 230
//     "1" 32786 VIRTKEY ALT            a key name ("A", "1", "F1", "TAB", ...) or a number
//   END
//   BITMAP 175 "logo.png"
//   ICON 139 "icon.png"               black pixels of an optional "<name>.mask.png" are opaque
//   VERSION
//     TRANSLATION 0x0411 1200
//   END
//
// Controls come in tab order. A module is one such text: the program's own, compiled into it
// (sim::UiRegisterResources), or a data-only bundle file such as "UIResource.dll", which is
// read, never run. Lookups by id go to the current resource module first, then to the
// program's own resources.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/ui/wingdi.h"

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000

// Accelerators.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTableA(HACCEL table, LPACCEL out, int count);
// First matching entry wins; sends WM_COMMAND (high word 1) to hwnd and answers TRUE.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

namespace sim {

struct UiDlgItem {
  int id = 0;
  std::string cls;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0, exStyle = 0;
};

struct UiDlgTemplate {
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0, exStyle = 0;
  std::string caption;
  int pointSize = 8;
  std::string face = "MS Shell Dlg";
  bool hasFont = false;
  std::vector<UiDlgItem> items;
};

struct UiImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;  // 1 = transparent (icons)
};

struct UiResourceSet {
  std::map<int, UiDlgTemplate> dialogs;
  std::map<int, std::string> strings;
  std::map<int, std::vector<ACCEL>> accelerators;
  std::map<int, UiImage> bitmaps;
  std::map<int, UiImage> icons;
  std::vector<DWORD> translations;  // low word language, high word code page
  bool hasVersion = false;          // a VERSION block was there (even without translations)
};

// Parses the text into out; image files are read relative to baseDir. False with a message
// naming the line on the first error; an id defined twice within one type (in the text, or
// already in out) is one.
bool UiParseResources(const std::string& text, const std::string& baseDir, UiResourceSet* out, std::string* error);

// The program's own resources (id of the module: the instance handle it passes around).
void UiRegisterResources(HINSTANCE instance, const UiResourceSet& set);
// Opens a data-only resource bundle file; nullptr when it is missing or does not parse.
HINSTANCE UiLoadResourceModule(const std::string& path);
void UiFreeResourceModule(HINSTANCE module);
// Where lookups go first (the class library's resource handle); nullptr = own resources only.
void UiSetResourceModule(HINSTANCE module);
HINSTANCE UiResourceModule();
// Makes LoadLibraryA of a bundle's bare name load the bundle of that name in the program's
// folder, and GetFileVersionInfoA read its version block (done before main).
void UiInstallResourceBundles();
// The translation values of a bundle file's version block (empty when it has none).
std::vector<DWORD> UiResourceTranslations(const std::string& path);

// Lookups in the current module, then the program's own.
const UiDlgTemplate* UiFindDialog(HINSTANCE instance, int id);
const UiImage* UiFindBitmap(HINSTANCE instance, int id);

}  // namespace sim
