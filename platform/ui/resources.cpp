// The resource text format (see resources.h): parsing, the modules, and the Load* calls.
//
// The parser is strict: an unknown keyword, style name or key name is an error with its line
// number, so a mistyped template fails the build's resource check instead of showing a
// window without a control. Image files are PNG, read through the bounded reader.
#include "platform/ui/resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

struct Named {
  const char* name;
  DWORD value;
};

const Named kStyles[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED}, {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL}, {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT}, {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_OWNERDRAW", BS_OWNERDRAW}, {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_ICON", BS_ICON}, {"BS_BITMAP", BS_BITMAP},
    {"BS_LEFT", BS_LEFT}, {"BS_RIGHT", BS_RIGHT}, {"BS_CENTER", BS_CENTER}, {"BS_TOP", BS_TOP},
    {"BS_BOTTOM", BS_BOTTOM}, {"BS_VCENTER", BS_VCENTER}, {"BS_PUSHLIKE", BS_PUSHLIKE},
    {"BS_MULTILINE", BS_MULTILINE}, {"BS_NOTIFY", BS_NOTIFY}, {"BS_FLAT", BS_FLAT},
    {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
    {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME},
    {"SS_SIMPLE", SS_SIMPLE}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_OWNERDRAW", SS_OWNERDRAW},
    {"SS_BITMAP", SS_BITMAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ}, {"SS_ETCHEDVERT", SS_ETCHEDVERT},
    {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX}, {"SS_NOTIFY", SS_NOTIFY},
    {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_REALSIZEIMAGE", SS_REALSIZEIMAGE}, {"SS_SUNKEN", SS_SUNKEN},
    {"SS_ENDELLIPSIS", SS_ENDELLIPSIS},
    {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS}, {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
    {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
    {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDC_STATIC", (DWORD)-1},
};

const Named kKeys[] = {
    {"TAB", VK_TAB}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"BACK", VK_BACK},
    {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT}, {"HOME", VK_HOME}, {"END", VK_END}, {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT}, {"UP", VK_UP}, {"DOWN", VK_DOWN}, {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6},
    {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
};

class CLexer {
 public:
  explicit CLexer(const std::string& text) : m_s(text) {}
  int line = 1;
  bool AtLineEnd() {
    SkipBlanks();
    return m_p >= m_s.size() || m_s[m_p] == '\n';
  }
  bool Eof() {
    SkipSpace();
    return m_p >= m_s.size();
  }
  // The next token: a quoted string (quoted = true) or a bare word; "|" joins are words too.
  bool Next(std::string* tok, bool* quoted) {
    SkipSpace();
    if (m_p >= m_s.size()) return false;
    *quoted = false;
    tok->clear();
    if (m_s[m_p] == '"') {
      *quoted = true;
      ++m_p;
      while (m_p < m_s.size() && m_s[m_p] != '"' && m_s[m_p] != '\n') {
        char c = m_s[m_p++];
        if (c == '\\' && m_p < m_s.size()) {
          char e = m_s[m_p++];
          c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        *tok += c;
      }
      if (m_p >= m_s.size() || m_s[m_p] != '"') return false;
      ++m_p;
      return true;
    }
    while (m_p < m_s.size() && !isspace((unsigned char)m_s[m_p]) && m_s[m_p] != '"') *tok += m_s[m_p++];
    return true;
  }

 private:
  void SkipBlanks() {
    while (m_p < m_s.size() && (m_s[m_p] == ' ' || m_s[m_p] == '\t' || m_s[m_p] == '\r')) ++m_p;
    if (m_p < m_s.size() && m_s[m_p] == '#')
      while (m_p < m_s.size() && m_s[m_p] != '\n') ++m_p;
  }
  void SkipSpace() {
    for (;;) {
      SkipBlanks();
      if (m_p < m_s.size() && m_s[m_p] == '\n') {
        ++line;
        ++m_p;
        continue;
      }
      return;
    }
  }
  const std::string& m_s;
  size_t m_p = 0;
};

bool Number(const std::string& t, long* out) {
  if (t.empty()) return false;
  char* end = nullptr;
  long v = strtol(t.c_str(), &end, 0);
  if (*end) return false;
  *out = v;
  return true;
}

// A number, a style name, or names joined by "|" (spaces around "|" allowed by the caller).
bool Value(const std::string& t, DWORD* out) {
  DWORD v = 0;
  std::stringstream ss(t);
  std::string part;
  bool any = false;
  while (std::getline(ss, part, '|')) {
    if (part.empty()) continue;
    long n;
    bool found = false;
    if (Number(part, &n)) {
      v |= (DWORD)n;
      found = true;
    } else {
      for (auto& s : kStyles)
        if (part == s.name) {
          v |= s.value;
          found = true;
          break;
        }
    }
    if (!found) return false;
    any = true;
  }
  *out = v;
  return any;
}

bool LoadImageFile(const std::string& path, UiImage* img, bool icon) {
  if (!PngRead(path, &img->width, &img->height, &img->pixels, nullptr)) return false;
  if (icon) {
    img->mask.assign(img->pixels.size(), 0);
    std::string maskPath = path.size() > 4 ? path.substr(0, path.size() - 4) + ".mask.png" : path;
    int mw, mh;
    std::vector<uint32_t> m;
    if (PngRead(maskPath, &mw, &mh, &m, nullptr) && mw == img->width && mh == img->height)
      for (size_t i = 0; i < m.size(); ++i) img->mask[i] = (m[i] & 0xFFFFFF) ? 1 : 0;
  }
  return true;
}

struct CModule {
  UiResourceSet set;
};
std::mutex g_modLock;
std::map<HINSTANCE, std::shared_ptr<CModule>>& Modules() {
  static auto* m = new std::map<HINSTANCE, std::shared_ptr<CModule>>();
  return *m;
}
HINSTANCE g_own = nullptr;
HINSTANCE g_current = nullptr;
uintptr_t g_nextModule = 0x10000000;

std::vector<std::shared_ptr<CModule>> Chain(HINSTANCE instance) {
  std::lock_guard<std::mutex> lock(g_modLock);
  std::vector<std::shared_ptr<CModule>> chain;
  auto add = [&](HINSTANCE h) {
    auto it = Modules().find(h);
    if (it != Modules().end() && std::find(chain.begin(), chain.end(), it->second) == chain.end())
      chain.push_back(it->second);
  };
  // The current resource module stands in front of the program's own resources.
  if (!instance || instance == g_own) add(g_current);
  if (instance) add(instance);
  add(g_own);
  return chain;
}

int IdOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return (int)(ULONG_PTR)name;
  if (name && name[0] == '#') return atoi(name + 1);
  return -1;
}

HBITMAP BitmapFromImage(const UiImage& img) { return GdiBitmapFromPixels(img.width, img.height, img.pixels); }

}  // namespace

bool UiParseResources(const std::string& text, const std::string& baseDir, UiResourceSet* out, std::string* error) {
  CLexer lx(text);
  std::string tok;
  bool q;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lx.line) + ": " + what;
    return false;
  };
  auto need = [&](std::string* t) {
    bool qq;
    return lx.Next(t, &qq);
  };
  auto needNum = [&](long* v) {
    std::string t;
    DWORD d;
    if (!need(&t)) return false;
    if (Number(t, v)) return true;
    if (Value(t, &d)) {
      *v = (long)(int)d;
      return true;
    }
    return false;
  };
  // A style: words joined by "|" up to the end of the line.
  auto styleRest = [&](DWORD* v, bool optional) {
    std::string joined, t;
    bool qq;
    while (!lx.AtLineEnd()) {
      if (!lx.Next(&t, &qq)) break;
      joined += t;
    }
    if (joined.empty()) {
      *v = 0;
      return optional;
    }
    return Value(joined, v);
  };
  while (!lx.Eof()) {
    if (!lx.Next(&tok, &q)) return fail("unterminated text");
    if (tok == "DIALOG") {
      UiDlgTemplate d;
      long v[5];
      for (long& x : v)
        if (!needNum(&x)) return fail("DIALOG needs id x y width height");
      d.id = (int)v[0];
      d.x = (int)v[1];
      d.y = (int)v[2];
      d.cx = (int)v[3];
      d.cy = (int)v[4];
      for (;;) {
        if (!lx.Next(&tok, &q)) return fail("DIALOG without END");
        if (tok == "END") break;
        if (tok == "STYLE") {
          if (!styleRest(&d.style, false)) return fail("bad STYLE");
        } else if (tok == "EXSTYLE") {
          if (!styleRest(&d.exStyle, false)) return fail("bad EXSTYLE");
        } else if (tok == "CAPTION") {
          if (!lx.Next(&d.caption, &q) || !q) return fail("CAPTION needs a quoted text");
        } else if (tok == "FONT") {
          long pt;
          if (!needNum(&pt) || !lx.Next(&d.face, &q) || !q) return fail("FONT needs a size and a quoted face");
          d.pointSize = (int)pt;
          d.hasFont = true;
          d.style |= 0x40;  // DS_SETFONT
        } else if (tok == "CONTROL") {
          UiDlgItem it;
          long id;
          if (!needNum(&id)) return fail("CONTROL needs an id");
          it.id = (int)id;
          if (!lx.Next(&it.cls, &q) || !q) return fail("CONTROL needs a quoted class");
          if (!lx.Next(&it.text, &q) || !q) return fail("CONTROL needs a quoted text");
          long r[4];
          for (long& x : r)
            if (!needNum(&x)) return fail("CONTROL needs x y width height");
          it.x = (int)r[0];
          it.y = (int)r[1];
          it.cx = (int)r[2];
          it.cy = (int)r[3];
          std::string rest, t;
          bool qq;
          std::vector<std::string> words;
          while (!lx.AtLineEnd() && lx.Next(&t, &qq)) words.push_back(t);
          // style [exstyle]: the exstyle starts at the first WS_EX_ word.
          // "NOT WS_VISIBLE" (as in Windows resource scripts): the control starts hidden.
          std::string style, ex;
          bool hidden = false;
          for (size_t i = 0; i < words.size(); ++i) {
            if (words[i] == "NOT" && i + 1 < words.size() && words[i + 1] == "WS_VISIBLE") {
              hidden = true;
              ++i;
              if (!style.empty() && style.back() == '|') style.pop_back();
              if (i + 1 < words.size() && words[i + 1] == "|") ++i;
              continue;
            }
            (words[i].rfind("WS_EX_", 0) == 0 || !ex.empty() ? ex : style) += words[i];
          }
          if (!style.empty() && style.back() == '|') style.pop_back();
          if (!style.empty() && !Value(style, &it.style)) return fail("bad control style " + style);
          if (!ex.empty() && !Value(ex, &it.exStyle)) return fail("bad control exstyle " + ex);
          it.style |= WS_CHILD | (hidden ? 0 : WS_VISIBLE);
          d.items.push_back(it);
        } else {
          return fail("unknown dialog keyword " + tok);
        }
      }
      out->dialogs[d.id] = d;
    } else if (tok == "STRINGTABLE") {
      for (;;) {
        if (!lx.Next(&tok, &q)) return fail("STRINGTABLE without END");
        if (tok == "END" && !q) break;
        long id;
        std::string s;
        if (!Number(tok, &id) || !lx.Next(&s, &q) || !q) return fail("string entries are: id \"text\"");
        out->strings[(int)id] = s;
      }
    } else if (tok == "ACCELERATORS") {
      long id;
      if (!needNum(&id)) return fail("ACCELERATORS needs an id");
      std::vector<ACCEL>& table = out->accelerators[(int)id];
      for (;;) {
        if (!lx.Next(&tok, &q)) return fail("ACCELERATORS without END");
        if (tok == "END" && !q) break;
        ACCEL a{0, 0, 0};
        long key;
        if (q && tok.size() == 1)
          a.key = (WORD)(unsigned char)tok[0];
        else if (!q && Number(tok, &key))
          a.key = (WORD)key;
        else {
          bool found = false;
          for (auto& k : kKeys)
            if (tok == k.name) {
              a.key = (WORD)k.value;
              found = true;
            }
          if (!found) return fail("unknown key " + tok);
        }
        long cmd;
        if (!needNum(&cmd)) return fail("accelerator needs a command");
        a.cmd = (WORD)cmd;
        std::string flag;
        while (!lx.AtLineEnd() && lx.Next(&flag, &q)) {
          if (flag == "VIRTKEY") a.fVirt |= FVIRTKEY;
          else if (flag == "ALT") a.fVirt |= FALT;
          else if (flag == "SHIFT") a.fVirt |= FSHIFT;
          else if (flag == "CONTROL") a.fVirt |= FCONTROL;
          else if (flag == "NOINVERT") a.fVirt |= FNOINVERT;
          else return fail("unknown accelerator flag " + flag);
        }
        // A virtual key named by its letter is the upper-case key code.
        if (q && (a.fVirt & FVIRTKEY) && a.key >= 'a' && a.key <= 'z') a.key = (WORD)(a.key - 'a' + 'A');
        table.push_back(a);
      }
    } else if (tok == "BITMAP" || tok == "ICON") {
      bool icon = tok == "ICON";
      long id;
      std::string file;
      if (!needNum(&id) || !lx.Next(&file, &q) || !q) return fail(tok + " needs an id and a quoted file");
      // Images stay inside the resource folder.
      if (file.find("..") != std::string::npos || file.empty() || file[0] == '/') return fail("bad image path " + file);
      UiImage img;
      if (!LoadImageFile(baseDir + "/" + file, &img, icon)) return fail("cannot read " + file);
      (icon ? out->icons : out->bitmaps)[(int)id] = img;
    } else if (tok == "VERSION") {
      for (;;) {
        if (!lx.Next(&tok, &q)) return fail("VERSION without END");
        if (tok == "END") break;
        if (tok != "TRANSLATION") return fail("unknown version keyword " + tok);
        long lang, cp;
        if (!needNum(&lang) || !needNum(&cp)) return fail("TRANSLATION needs a language and a code page");
        out->translations.push_back((DWORD)MAKELONG((WORD)lang, (WORD)cp));
      }
    } else {
      return fail("unknown keyword " + tok);
    }
  }
  return true;
}

void UiRegisterResources(HINSTANCE instance, const UiResourceSet& set) {
  std::lock_guard<std::mutex> lock(g_modLock);
  auto m = std::make_shared<CModule>();
  m->set = set;
  Modules()[instance] = m;
  g_own = instance;
}

HINSTANCE UiLoadResourceModule(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  auto m = std::make_shared<CModule>();
  std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  std::string err;
  if (!UiParseResources(ss.str(), dir, &m->set, &err)) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_modLock);
  HINSTANCE h = (HINSTANCE)g_nextModule;
  g_nextModule += 0x10000;
  Modules()[h] = m;
  return h;
}

void UiFreeResourceModule(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(g_modLock);
  if (module == g_current) g_current = nullptr;
  if (module != g_own) Modules().erase(module);
}

void UiSetResourceModule(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(g_modLock);
  g_current = module;
}

HINSTANCE UiResourceModule() { return g_current ? g_current : g_own; }

std::vector<DWORD> UiResourceTranslations(const std::string& path) {
  HINSTANCE h = UiLoadResourceModule(path);
  if (!h) return {};
  std::vector<DWORD> t;
  {
    std::lock_guard<std::mutex> lock(g_modLock);
    t = Modules()[h]->set.translations;
  }
  UiFreeResourceModule(h);
  return t;
}

const UiDlgTemplate* UiFindDialog(HINSTANCE instance, int id) {
  for (auto& m : Chain(instance)) {
    auto it = m->set.dialogs.find(id);
    if (it != m->set.dialogs.end()) return &it->second;
  }
  return nullptr;
}

const UiImage* UiFindBitmap(HINSTANCE instance, int id) {
  for (auto& m : Chain(instance)) {
    auto it = m->set.bitmaps.find(id);
    if (it != m->set.bitmaps.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace sim

using namespace sim;

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  for (auto& m : Chain(instance)) {
    auto it = m->set.strings.find((int)id);
    if (it == m->set.strings.end()) continue;
    SafeCopy(buffer, (size_t)size, it->second.c_str());
    return (int)strlen(buffer);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}

namespace {
std::mutex g_accLock;
std::map<uintptr_t, std::vector<ACCEL>>& Tables() {
  static auto* m = new std::map<uintptr_t, std::vector<ACCEL>>();
  return *m;
}
uintptr_t g_nextAccel = 0x50000;
}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_accLock);
  uintptr_t h = g_nextAccel++;
  Tables()[h] = std::vector<ACCEL>(entries, entries + count);
  return (HACCEL)h;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  int id = IdOf(name);
  // Accelerators come from the module asked for only: the program's own table stays in
  // force whatever resource module is current.
  std::shared_ptr<CModule> m;
  {
    std::lock_guard<std::mutex> lock(g_modLock);
    auto it = Modules().find(instance ? instance : g_own);
    if (it != Modules().end()) m = it->second;
  }
  if (!m) return nullptr;
  auto t = m->set.accelerators.find(id);
  if (t == m->set.accelerators.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> copy = t->second;
  return CreateAcceleratorTableA(copy.data(), (int)copy.size());
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> lock(g_accLock);
  return Tables().erase((uintptr_t)table) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL out, int count) {
  std::lock_guard<std::mutex> lock(g_accLock);
  auto it = Tables().find((uintptr_t)table);
  if (it == Tables().end()) return 0;
  if (!out) return (int)it->second.size();
  int n = std::min(count, (int)it->second.size());
  for (int i = 0; i < n; ++i) out[i] = it->second[(size_t)i];
  return n;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> lock(g_accLock);
    auto it = Tables().find((uintptr_t)table);
    if (it == Tables().end()) return 0;
    entries = it->second;
  }
  bool alt = (msg->lParam & ((LPARAM)1 << 29)) != 0 || GetKeyState(VK_MENU) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  for (const ACCEL& a : entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!key || a.key != (WORD)msg->wParam) continue;
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl) continue;
    } else {
      if (!chr || a.key != (WORD)msg->wParam) continue;
    }
    if (((a.fVirt & FALT) != 0) != alt) continue;
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  const UiImage* img = UiFindBitmap(instance, IdOf(name));
  if (!img) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return BitmapFromImage(*img);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  int id = IdOf(name);
  for (auto& m : Chain(instance)) {
    auto it = m->set.icons.find(id);
    if (it == m->set.icons.end()) continue;
    const UiImage& img = it->second;
    HBITMAP color = BitmapFromImage(img);
    HBITMAP mask = CreateBitmap(img.width, img.height, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.mask[(size_t)y * img.width + x]) SetPixel(dc, x, y, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    // Transparent pixels must be black in the image for the AND/XOR drawing.
    HDC cdc = CreateCompatibleDC(nullptr);
    old = SelectObject(cdc, color);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.mask[(size_t)y * img.width + x]) SetPixel(cdc, x, y, 0);
    SelectObject(cdc, old);
    DeleteDC(cdc);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags) {
  if (flags & LR_LOADFROMFILE) {
    UiImage img;
    if (!name || !PngRead(name, &img.width, &img.height, &img.pixels, nullptr)) return nullptr;
    return type == IMAGE_BITMAP ? (HANDLE)BitmapFromImage(img) : nullptr;
  }
  if (type == IMAGE_BITMAP) return LoadBitmapA(instance, name);
  if (type == IMAGE_ICON) return LoadIconA(instance, name);
  return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
  // Cursors are the presenter's; a distinct non-null handle keeps callers' checks happy.
  return (HCURSOR)(uintptr_t)0x7F00;
}
