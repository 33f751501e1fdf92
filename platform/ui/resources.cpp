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
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

struct Named {
  const char* name;
  DWORD value;
};

// Style names by family, several to a line.
// clang-format off
#define WD_STYLE(name) {#name, (DWORD)(name)}
// Every style name a template may use, by control family, with Windows' values.
const Named kStyles[] = {
    // window
    WD_STYLE(WS_OVERLAPPED), WD_STYLE(WS_POPUP), WD_STYLE(WS_CHILD), WD_STYLE(WS_CHILDWINDOW),
    WD_STYLE(WS_MINIMIZE), WD_STYLE(WS_ICONIC), WD_STYLE(WS_VISIBLE), WD_STYLE(WS_DISABLED),
    WD_STYLE(WS_CLIPSIBLINGS), WD_STYLE(WS_CLIPCHILDREN), WD_STYLE(WS_MAXIMIZE), WD_STYLE(WS_CAPTION),
    WD_STYLE(WS_BORDER), WD_STYLE(WS_DLGFRAME), WD_STYLE(WS_VSCROLL), WD_STYLE(WS_HSCROLL),
    WD_STYLE(WS_SYSMENU), WD_STYLE(WS_THICKFRAME), WD_STYLE(WS_SIZEBOX), WD_STYLE(WS_GROUP),
    WD_STYLE(WS_TABSTOP), WD_STYLE(WS_MINIMIZEBOX), WD_STYLE(WS_MAXIMIZEBOX), WD_STYLE(WS_TILED),
    WD_STYLE(WS_OVERLAPPEDWINDOW), WD_STYLE(WS_POPUPWINDOW),
    // extended
    WD_STYLE(WS_EX_DLGMODALFRAME), WD_STYLE(WS_EX_NOPARENTNOTIFY), WD_STYLE(WS_EX_TOPMOST),
    WD_STYLE(WS_EX_ACCEPTFILES), WD_STYLE(WS_EX_TRANSPARENT), WD_STYLE(WS_EX_MDICHILD),
    WD_STYLE(WS_EX_TOOLWINDOW), WD_STYLE(WS_EX_WINDOWEDGE), WD_STYLE(WS_EX_CLIENTEDGE),
    WD_STYLE(WS_EX_CONTEXTHELP), WD_STYLE(WS_EX_RIGHT), WD_STYLE(WS_EX_LEFT), WD_STYLE(WS_EX_RTLREADING),
    WD_STYLE(WS_EX_LEFTSCROLLBAR), WD_STYLE(WS_EX_CONTROLPARENT), WD_STYLE(WS_EX_STATICEDGE),
    WD_STYLE(WS_EX_APPWINDOW), WD_STYLE(WS_EX_LAYERED), WD_STYLE(WS_EX_NOACTIVATE),
    WD_STYLE(WS_EX_OVERLAPPEDWINDOW),
    // button
    WD_STYLE(BS_PUSHBUTTON), WD_STYLE(BS_DEFPUSHBUTTON), WD_STYLE(BS_CHECKBOX), WD_STYLE(BS_AUTOCHECKBOX),
    WD_STYLE(BS_RADIOBUTTON), WD_STYLE(BS_3STATE), WD_STYLE(BS_AUTO3STATE), WD_STYLE(BS_GROUPBOX),
    WD_STYLE(BS_USERBUTTON), WD_STYLE(BS_AUTORADIOBUTTON), WD_STYLE(BS_PUSHBOX), WD_STYLE(BS_OWNERDRAW),
    WD_STYLE(BS_LEFTTEXT), WD_STYLE(BS_TEXT), WD_STYLE(BS_ICON), WD_STYLE(BS_BITMAP), WD_STYLE(BS_LEFT),
    WD_STYLE(BS_RIGHT), WD_STYLE(BS_CENTER), WD_STYLE(BS_TOP), WD_STYLE(BS_BOTTOM), WD_STYLE(BS_VCENTER),
    WD_STYLE(BS_PUSHLIKE), WD_STYLE(BS_MULTILINE), WD_STYLE(BS_NOTIFY), WD_STYLE(BS_FLAT),
    // edit
    WD_STYLE(ES_LEFT), WD_STYLE(ES_CENTER), WD_STYLE(ES_RIGHT), WD_STYLE(ES_MULTILINE), WD_STYLE(ES_UPPERCASE),
    WD_STYLE(ES_LOWERCASE), WD_STYLE(ES_PASSWORD), WD_STYLE(ES_AUTOVSCROLL), WD_STYLE(ES_AUTOHSCROLL),
    WD_STYLE(ES_NOHIDESEL), WD_STYLE(ES_OEMCONVERT), WD_STYLE(ES_READONLY), WD_STYLE(ES_WANTRETURN),
    WD_STYLE(ES_NUMBER),
    // static
    WD_STYLE(SS_LEFT), WD_STYLE(SS_CENTER), WD_STYLE(SS_RIGHT), WD_STYLE(SS_ICON), WD_STYLE(SS_BLACKRECT),
    WD_STYLE(SS_GRAYRECT), WD_STYLE(SS_WHITERECT), WD_STYLE(SS_BLACKFRAME), WD_STYLE(SS_GRAYFRAME),
    WD_STYLE(SS_WHITEFRAME), WD_STYLE(SS_USERITEM), WD_STYLE(SS_SIMPLE), WD_STYLE(SS_LEFTNOWORDWRAP),
    WD_STYLE(SS_OWNERDRAW), WD_STYLE(SS_BITMAP), WD_STYLE(SS_ENHMETAFILE), WD_STYLE(SS_ETCHEDHORZ),
    WD_STYLE(SS_ETCHEDVERT), WD_STYLE(SS_ETCHEDFRAME), WD_STYLE(SS_REALSIZECONTROL), WD_STYLE(SS_NOPREFIX),
    WD_STYLE(SS_NOTIFY), WD_STYLE(SS_CENTERIMAGE), WD_STYLE(SS_RIGHTJUST), WD_STYLE(SS_REALSIZEIMAGE),
    WD_STYLE(SS_SUNKEN), WD_STYLE(SS_EDITCONTROL), WD_STYLE(SS_ENDELLIPSIS), WD_STYLE(SS_PATHELLIPSIS),
    WD_STYLE(SS_WORDELLIPSIS),
    // combo
    WD_STYLE(CBS_SIMPLE), WD_STYLE(CBS_DROPDOWN), WD_STYLE(CBS_DROPDOWNLIST), WD_STYLE(CBS_OWNERDRAWFIXED),
    WD_STYLE(CBS_OWNERDRAWVARIABLE), WD_STYLE(CBS_AUTOHSCROLL), WD_STYLE(CBS_OEMCONVERT), WD_STYLE(CBS_SORT),
    WD_STYLE(CBS_HASSTRINGS), WD_STYLE(CBS_NOINTEGRALHEIGHT), WD_STYLE(CBS_DISABLENOSCROLL),
    WD_STYLE(CBS_UPPERCASE), WD_STYLE(CBS_LOWERCASE),
    // list
    WD_STYLE(LBS_NOTIFY), WD_STYLE(LBS_SORT), WD_STYLE(LBS_NOREDRAW), WD_STYLE(LBS_MULTIPLESEL),
    WD_STYLE(LBS_OWNERDRAWFIXED), WD_STYLE(LBS_OWNERDRAWVARIABLE), WD_STYLE(LBS_HASSTRINGS),
    WD_STYLE(LBS_USETABSTOPS), WD_STYLE(LBS_NOINTEGRALHEIGHT), WD_STYLE(LBS_MULTICOLUMN),
    WD_STYLE(LBS_WANTKEYBOARDINPUT), WD_STYLE(LBS_EXTENDEDSEL), WD_STYLE(LBS_DISABLENOSCROLL),
    WD_STYLE(LBS_NODATA), WD_STYLE(LBS_NOSEL), WD_STYLE(LBS_STANDARD),
    // scroll
    WD_STYLE(SBS_HORZ), WD_STYLE(SBS_VERT),
    // listview
    WD_STYLE(LVS_ICON), WD_STYLE(LVS_REPORT), WD_STYLE(LVS_SMALLICON), WD_STYLE(LVS_LIST),
    WD_STYLE(LVS_SINGLESEL), WD_STYLE(LVS_SHOWSELALWAYS), WD_STYLE(LVS_SORTASCENDING),
    WD_STYLE(LVS_SORTDESCENDING), WD_STYLE(LVS_SHAREIMAGELISTS), WD_STYLE(LVS_NOLABELWRAP),
    WD_STYLE(LVS_AUTOARRANGE), WD_STYLE(LVS_EDITLABELS), WD_STYLE(LVS_OWNERDRAWFIXED), WD_STYLE(LVS_OWNERDATA),
    WD_STYLE(LVS_NOSCROLL), WD_STYLE(LVS_ALIGNTOP), WD_STYLE(LVS_ALIGNLEFT), WD_STYLE(LVS_NOCOLUMNHEADER),
    WD_STYLE(LVS_NOSORTHEADER),
    // trackbar
    WD_STYLE(TBS_AUTOTICKS), WD_STYLE(TBS_VERT), WD_STYLE(TBS_HORZ), WD_STYLE(TBS_TOP), WD_STYLE(TBS_BOTTOM),
    WD_STYLE(TBS_LEFT), WD_STYLE(TBS_RIGHT), WD_STYLE(TBS_BOTH), WD_STYLE(TBS_NOTICKS),
    WD_STYLE(TBS_ENABLESELRANGE), WD_STYLE(TBS_FIXEDLENGTH), WD_STYLE(TBS_NOTHUMB), WD_STYLE(TBS_TOOLTIPS),
    WD_STYLE(TBS_REVERSED),
    // progress
    WD_STYLE(PBS_SMOOTH), WD_STYLE(PBS_VERTICAL), WD_STYLE(PBS_MARQUEE),
    // tab
    WD_STYLE(TCS_SCROLLOPPOSITE), WD_STYLE(TCS_BOTTOM), WD_STYLE(TCS_RIGHT), WD_STYLE(TCS_MULTISELECT),
    WD_STYLE(TCS_FLATBUTTONS), WD_STYLE(TCS_FORCEICONLEFT), WD_STYLE(TCS_FORCELABELLEFT),
    WD_STYLE(TCS_HOTTRACK), WD_STYLE(TCS_VERTICAL), WD_STYLE(TCS_TABS), WD_STYLE(TCS_BUTTONS),
    WD_STYLE(TCS_SINGLELINE), WD_STYLE(TCS_MULTILINE), WD_STYLE(TCS_RIGHTJUSTIFY), WD_STYLE(TCS_FIXEDWIDTH),
    WD_STYLE(TCS_RAGGEDRIGHT), WD_STYLE(TCS_FOCUSONBUTTONDOWN), WD_STYLE(TCS_OWNERDRAWFIXED),
    WD_STYLE(TCS_TOOLTIPS), WD_STYLE(TCS_FOCUSNEVER),
    // header
    WD_STYLE(HDS_HORZ), WD_STYLE(HDS_BUTTONS), WD_STYLE(HDS_HOTTRACK), WD_STYLE(HDS_HIDDEN),
    WD_STYLE(HDS_DRAGDROP), WD_STYLE(HDS_FULLDRAG), WD_STYLE(HDS_FILTERBAR), WD_STYLE(HDS_FLAT),
    // dialog
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
    // ids that stand in for numbers
    {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDC_STATIC", (DWORD)-1},
};
// clang-format on
#undef WD_STYLE

const Named kKeys[] = {
    {"TAB", VK_TAB},       {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"BACK", VK_BACK},
    {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT}, {"HOME", VK_HOME},     {"END", VK_END},     {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},     {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT},
    {"F1", VK_F1},         {"F2", VK_F2},         {"F3", VK_F3},         {"F4", VK_F4},       {"F5", VK_F5},
    {"F6", VK_F6},         {"F7", VK_F7},         {"F8", VK_F8},         {"F9", VK_F9},       {"F10", VK_F10},
    {"F11", VK_F11},       {"F12", VK_F12},
};

// Splits resource text into bare words and quoted strings, skipping blanks, line breaks and "#"
// comments. It keeps a reference to the text, so the text must outlive the lexer.
class CLexer {
 public:
  explicit CLexer(const std::string& text) : m_s(text) {}
  // One-based number of the line the read position is on. Only SkipSpace advances it, so an error
  // names the line of the token just read or about to be read.
  int line = 1;
  // True when only blanks or a comment remain before the next line break or the end. Line-based
  // parts (styles, control styles, accelerator flags) use it to stop at the line's end without
  // consuming the break.
  bool AtLineEnd() {
    SkipBlanks();
    return m_p >= m_s.size() || m_s[m_p] == '\n';
  }
  // Unlike AtLineEnd this crosses line breaks, so blank and comment-only lines between statements
  // are passed over.
  bool Eof() {
    SkipSpace();
    return m_p >= m_s.size();
  }
  // The next token: a quoted string (quoted = true) or a bare word; "|" joins are words too.
  bool Next(std::string* tok, bool* quoted) {
    SkipSpace();
    // False both at the end of the text and, below, on an unterminated quoted string; callers
    // treat both as a missing token.
    if (m_p >= m_s.size()) return false;
    *quoted = false;
    tok->clear();
    // A quoted string runs to the next unescaped quote. Anything else is a bare word ending at
    // white space or a quote, so a "|" with spaces around it comes back as a word of its own.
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
      // A line break or the end before the closing quote fails, so quoted strings never span
      // lines.
      if (m_p >= m_s.size() || m_s[m_p] != '"') return false;
      ++m_p;
      return true;
    }
    while (m_p < m_s.size() && !isspace((unsigned char)m_s[m_p]) && m_s[m_p] != '"') *tok += m_s[m_p++];
    return true;
  }

 private:
  void SkipBlanks() {
    // Every white space but the line break, so a word never starts on one (a vertical tab
    // or form feed would otherwise read as an empty word, for ever).
    while (m_p < m_s.size() && m_s[m_p] != '\n' && isspace((unsigned char)m_s[m_p])) ++m_p;
    // A "#" starts a comment only where a token would start; inside a bare word such as a#b it
    // stays part of the word.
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

// Parses the whole token with strtol in base 0, so "0x40" is 64, "010" is 8 (octal) and "-1" is
// -1. Trailing characters, as in "12px", make it fail, and an empty token fails before strtol sees
// it.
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
  // Each "|" part is a number or a style name, and all parts are ORed together. Empty parts are
  // skipped, so "WS_CHILD||0x40" gives WS_CHILD | 0x40, while a lone "|" has no part and fails
  // through any.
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
    // One unknown part fails the whole value and leaves out untouched.
    if (!found) return false;
    any = true;
  }
  *out = v;
  return any;
}

// Reads a PNG into img. For an icon it also fills mask with one entry per pixel, where 1 means
// transparent.
bool LoadImageFile(const std::string& path, UiImage* img, bool icon) {
  if (!PngRead(path, &img->width, &img->height, &img->pixels, nullptr)) return false;
  if (icon) {
    // With no mask file, or one of another size, the mask stays all 0 and every pixel is opaque.
    img->mask.assign(img->pixels.size(), 0);
    // The last four characters are replaced, so "icons/app.png" looks for "icons/app.mask.png".
    std::string maskPath = path.size() > 4 ? path.substr(0, path.size() - 4) + ".mask.png" : path;
    int mw, mh;
    std::vector<uint32_t> m;
    // A mask pixel whose colour bits are not all zero becomes transparent. Alpha is ignored, so
    // only pure black stays opaque.
    if (PngRead(maskPath, &mw, &mh, &m, nullptr) && mw == img->width && mh == img->height)
      for (size_t i = 0; i < m.size(); ++i) img->mask[i] = (m[i] & 0xFFFFFF) ? 1 : 0;
  }
  return true;
}

// One loaded module's parsed resources. It is held by shared_ptr, so a Chain taken under the lock
// keeps the module alive while a lookup walks it.
struct CModule {
  UiResourceSet set;
};
// Guards Modules(), g_own, g_current and g_nextModule.
std::mutex g_modLock;
std::map<HINSTANCE, std::shared_ptr<CModule>>& Modules() {
  // Allocated on first use and never freed, so the map is there even when first reached from a
  // static initializer that runs before main.
  static auto* m = new std::map<HINSTANCE, std::shared_ptr<CModule>>();
  return *m;
}
// The handle the program registered its own resources under. g_current is the module that lookups
// try first, or null.
HINSTANCE g_own = nullptr;
HINSTANCE g_current = nullptr;
// The next handle for a bundle. Each load takes it and adds 0x10000, so handles are not reused
// within a run.
uintptr_t g_nextModule = 0x10000000;

// Builds the search order under the lock. A null instance or the program's own handle gives the
// current module, then the own one; any other handle gives that module, then the own one. Handles
// without a module are skipped, and the duplicate check means that with g_current equal to g_own
// the own set is searched once.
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

// Turns a name into an id: an integer resource gives its value, a "#123" string gives 123, and any
// other name gives -1.
int IdOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return (int)(ULONG_PTR)name;
  if (name && name[0] == '#') return atoi(name + 1);
  return -1;
}

// Makes a new GDI bitmap from the stored pixels on each call, so every load returns a separate
// handle.
HBITMAP BitmapFromImage(const UiImage& img) { return GdiBitmapFromPixels(img.width, img.height, img.pixels); }

// Programs that show resources reach bundles by LoadLibraryA from their first line.
const bool g_bundlesAtStart = (UiInstallResourceBundles(), true);

// One parse of a resource text. Each statement keyword has its parse function in
// kStatements, each dialog keyword its own in kDialogStatements; every function returns
// false through Fail, with the error of the line it stopped at.
class CResParser {
 public:
  // Keeps references to text and baseDir, so the parser must not outlive them; UiParseResources
  // builds and runs it within a single expression.
  CResParser(const std::string& text, const std::string& baseDir, UiResourceSet* out, std::string* error)
      : m_lx(text), m_baseDir(baseDir), m_out(out), m_error(error) {}
  bool Run();

 private:
  using Statement = bool (CResParser::*)(const std::string& keyword);
  using DialogStatement = bool (CResParser::*)(UiDlgTemplate* d);
  struct StatementRow {
    const char* keyword;
    Statement parse;
  };
  struct DialogRow {
    const char* keyword;
    DialogStatement parse;
  };
  // Keyword tables that Run and Dialog search linearly. Adding a keyword takes a row here and a
  // member function with the matching signature.
  static const StatementRow kStatements[];
  static const DialogRow kDialogStatements[];

  bool Fail(const std::string& what) { return FailAt(m_lx.line, what); }
  bool FailAt(int line, const std::string& what) {
    if (m_error) *m_error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  // An id is defined once within its type: a second definition would silently replace the
  // first (or, for accelerators, add to its table).
  template <class Map>
  bool Fresh(const Map& map, long id, const std::string& type, int line) {
    // Checks out as it stands, so an id already placed there by an earlier parse into the same set
    // also counts as a duplicate.
    return !map.count((int)id) || FailAt(line, type + " " + std::to_string(id) + " is defined twice");
  }
  // The quoted flag is dropped, so a quoted number such as "5" also passes NeedNum.
  bool Need(std::string* t) {
    bool q;
    return m_lx.Next(t, &q);
  }
  // Accepts a number or a style value. IDOK gives 1, and IDC_STATIC, stored as (DWORD)-1, goes
  // through int to give -1 rather than 4294967295.
  bool NeedNum(long* v) {
    std::string t;
    DWORD d;
    if (!Need(&t)) return false;
    if (Number(t, v)) return true;
    if (Value(t, &d)) {
      *v = (long)(int)d;
      return true;
    }
    return false;
  }
  // A style: words joined by "|" up to the end of the line.
  bool StyleRest(DWORD* v, bool optional) {
    std::string joined, t;
    bool q;
    // Tokens are glued without spaces: "WS_POPUP | WS_CAPTION" arrives as WS_POPUP, |, WS_CAPTION
    // and becomes "WS_POPUP|WS_CAPTION" for Value.
    while (!m_lx.AtLineEnd()) {
      if (!m_lx.Next(&t, &q)) break;
      joined += t;
    }
    // An empty rest of line stores 0 and succeeds only if the caller allows it. STYLE and EXSTYLE
    // both pass false, so a bare STYLE fails.
    if (joined.empty()) {
      *v = 0;
      return optional;
    }
    return Value(joined, v);
  }

  bool Dialog(const std::string& keyword);
  // Replaces the dialog's whole style rather than ORing into it.
  bool DialogStyle(UiDlgTemplate* d) { return StyleRest(&d->style, false) || Fail("bad STYLE"); }
  bool DialogExStyle(UiDlgTemplate* d) { return StyleRest(&d->exStyle, false) || Fail("bad EXSTYLE"); }
  bool DialogCaption(UiDlgTemplate* d);
  bool DialogFont(UiDlgTemplate* d);
  bool DialogControl(UiDlgTemplate* d);
  bool StringTable(const std::string& keyword);
  bool Accelerators(const std::string& keyword);
  bool Image(const std::string& keyword);
  bool Version(const std::string& keyword);

  CLexer m_lx;
  const std::string& m_baseDir;
  UiResourceSet* m_out;
  std::string* m_error;
};

const CResParser::StatementRow CResParser::kStatements[] = {
    {"DIALOG", &CResParser::Dialog},
    {"STRINGTABLE", &CResParser::StringTable},
    {"ACCELERATORS", &CResParser::Accelerators},
    {"BITMAP", &CResParser::Image},
    {"ICON", &CResParser::Image},
    {"VERSION", &CResParser::Version},
};

const CResParser::DialogRow CResParser::kDialogStatements[] = {
    {"STYLE", &CResParser::DialogStyle},     {"EXSTYLE", &CResParser::DialogExStyle},
    {"CAPTION", &CResParser::DialogCaption}, {"FONT", &CResParser::DialogFont},
    {"CONTROL", &CResParser::DialogControl},
};

// Reads statement keywords until the end of the text and hands each one to its row's member
// function, which consumes the rest of that statement. The first failure stops the parse with the
// error already set.
bool CResParser::Run() {
  std::string tok;
  bool q;
  while (!m_lx.Eof()) {
    if (!m_lx.Next(&tok, &q)) return Fail("unterminated text");
    const StatementRow* row = nullptr;
    for (const StatementRow& r : kStatements)
      if (tok == r.keyword) row = &r;
    if (!row) return Fail("unknown keyword " + tok);
    if (!(this->*row->parse)(tok)) return false;
  }
  return true;
}

// The line is taken before the header is read, so a duplicate-id error names the DIALOG line. The
// body is parsed in full before the id is checked.
bool CResParser::Dialog(const std::string&) {
  UiDlgTemplate d;
  long v[5];
  int line = m_lx.line;
  for (long& x : v)
    if (!NeedNum(&x)) return Fail("DIALOG needs id x y width height");
  d.id = (int)v[0];
  d.x = (int)v[1];
  d.y = (int)v[2];
  d.cx = (int)v[3];
  d.cy = (int)v[4];
  std::string tok;
  bool q;
  for (;;) {
    // The quoted flag is not checked, so a quoted "END" also closes the block.
    if (!m_lx.Next(&tok, &q)) return Fail("DIALOG without END");
    if (tok == "END") break;
    const DialogRow* row = nullptr;
    for (const DialogRow& r : kDialogStatements)
      if (tok == r.keyword) row = &r;
    if (!row) return Fail("unknown dialog keyword " + tok);
    if (!(this->*row->parse)(&d)) return false;
  }
  if (!Fresh(m_out->dialogs, d.id, "DIALOG", line)) return false;
  // Only a complete template is stored; a failure anywhere in the block leaves dialogs unchanged.
  m_out->dialogs[d.id] = d;
  return true;
}

bool CResParser::DialogCaption(UiDlgTemplate* d) {
  bool q;
  if (!m_lx.Next(&d->caption, &q) || !q) return Fail("CAPTION needs a quoted text");
  return true;
}

bool CResParser::DialogFont(UiDlgTemplate* d) {
  long pt;
  bool q;
  if (!NeedNum(&pt) || !m_lx.Next(&d->face, &q) || !q) return Fail("FONT needs a size and a quoted face");
  d->pointSize = (int)pt;
  d->hasFont = true;
  // Sets the DS_SETFONT bit in the style as it stands when FONT is read.
  d->style |= 0x40;  // DS_SETFONT
  return true;
}

// Reads the id, a quoted class, a quoted text, four numbers, then the rest of the line as style
// words. Items are appended in file order, which is the tab order.
bool CResParser::DialogControl(UiDlgTemplate* d) {
  UiDlgItem it;
  long id;
  bool q;
  if (!NeedNum(&id)) return Fail("CONTROL needs an id");
  it.id = (int)id;
  if (!m_lx.Next(&it.cls, &q) || !q) return Fail("CONTROL needs a quoted class");
  if (!m_lx.Next(&it.text, &q) || !q) return Fail("CONTROL needs a quoted text");
  long r[4];
  for (long& x : r)
    if (!NeedNum(&x)) return Fail("CONTROL needs x y width height");
  it.x = (int)r[0];
  it.y = (int)r[1];
  it.cx = (int)r[2];
  it.cy = (int)r[3];
  std::string t;
  std::vector<std::string> words;
  while (!m_lx.AtLineEnd() && m_lx.Next(&t, &q)) words.push_back(t);
  // style [exstyle]: the exstyle starts at the first WS_EX_ word.
  // "NOT WS_VISIBLE" (as in Windows resource scripts): the control starts hidden.
  std::string style, ex;
  bool hidden = false;
  // "BS_PUSHBUTTON | NOT WS_VISIBLE" arrives as BS_PUSHBUTTON, |, NOT, WS_VISIBLE. style collects
  // "BS_PUSHBUTTON|", the NOT pops the "|" and sets hidden, and a "|" after WS_VISIBLE is skipped.
  // A NOT before any other word lands in style and fails in Value.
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
  // From the first WS_EX_ word on, every word, "|" included, goes to ex. A "|" just before that
  // word is left on style and trimmed here, so "WS_TABSTOP | WS_EX_CLIENTEDGE" splits into
  // "WS_TABSTOP" and "WS_EX_CLIENTEDGE".
  if (!style.empty() && style.back() == '|') style.pop_back();
  if (!style.empty() && !Value(style, &it.style)) return Fail("bad control style " + style);
  if (!ex.empty() && !Value(ex, &it.exStyle)) return Fail("bad control exstyle " + ex);
  // Every control is a child window and is visible unless NOT WS_VISIBLE was written; an explicit
  // WS_VISIBLE changes nothing.
  it.style |= WS_CHILD | (hidden ? 0 : WS_VISIBLE);
  d->items.push_back(it);
  return true;
}

bool CResParser::StringTable(const std::string&) {
  std::string tok;
  bool q;
  for (;;) {
    if (!m_lx.Next(&tok, &q)) return Fail("STRINGTABLE without END");
    // Only an unquoted END closes the table. A quoted "END" in the id position is rejected because
    // it is not a number.
    if (tok == "END" && !q) break;
    long id;
    std::string s;
    if (!Number(tok, &id) || !m_lx.Next(&s, &q) || !q) return Fail("string entries are: id \"text\"");
    // The line is read after the text, so the error names the entry's own line.
    if (!Fresh(m_out->strings, id, "string", m_lx.line)) return false;
    m_out->strings[(int)id] = s;
  }
  return true;
}

bool CResParser::Accelerators(const std::string&) {
  long id;
  if (!NeedNum(&id)) return Fail("ACCELERATORS needs an id");
  // The duplicate check comes before the body, and operator[] then creates the table, so a block
  // with no entries still defines its id.
  if (!Fresh(m_out->accelerators, id, "ACCELERATORS", m_lx.line)) return false;
  std::vector<ACCEL>& table = m_out->accelerators[(int)id];
  std::string tok;
  bool q;
  for (;;) {
    if (!m_lx.Next(&tok, &q)) return Fail("ACCELERATORS without END");
    if (tok == "END" && !q) break;
    ACCEL a{0, 0, 0};
    long key;
    // A quoted single character gives its code ("1" is 0x31), and an unquoted number is used as it
    // is. Anything else, quoted or not, must be a kKeys name, so "F1" and F1 both give VK_F1.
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
      if (!found) return Fail("unknown key " + tok);
    }
    long cmd;
    if (!NeedNum(&cmd)) return Fail("accelerator needs a command");
    // The command keeps 16 bits: 32786 fits, while 70000 would become 4464.
    a.cmd = (WORD)cmd;
    std::string flag;
    // Flags are read to the end of the line and ORed, so VIRTKEY ALT gives FVIRTKEY | FALT, 0x11.
    while (!m_lx.AtLineEnd() && m_lx.Next(&flag, &q)) {
      if (flag == "VIRTKEY")
        a.fVirt |= FVIRTKEY;
      else if (flag == "ALT")
        a.fVirt |= FALT;
      else if (flag == "SHIFT")
        a.fVirt |= FSHIFT;
      else if (flag == "CONTROL")
        a.fVirt |= FCONTROL;
      else if (flag == "NOINVERT")
        a.fVirt |= FNOINVERT;
      else
        return Fail("unknown accelerator flag " + flag);
    }
    // A virtual key named by its letter is the upper-case key code.
    if (q && (a.fVirt & FVIRTKEY) && a.key >= 'a' && a.key <= 'z') a.key = (WORD)(a.key - 'a' + 'A');
    table.push_back(a);
  }
  return true;
}

// Serves both BITMAP and ICON; keyword picks the map and whether a mask is read.
bool CResParser::Image(const std::string& keyword) {
  bool icon = keyword == "ICON";
  long id;
  std::string file;
  bool q;
  if (!NeedNum(&id) || !m_lx.Next(&file, &q) || !q) return Fail(keyword + " needs an id and a quoted file");
  // The duplicate check runs before the path check and the file read, so a repeated id fails
  // without touching the disk.
  if (!Fresh(icon ? m_out->icons : m_out->bitmaps, id, keyword, m_lx.line)) return false;
  // Images stay inside the resource folder.
  if (file.find("..") != std::string::npos || file.empty() || file[0] == '/') return Fail("bad image path " + file);
  UiImage img;
  // The file is read relative to the resource text's folder, and a missing or unreadable PNG fails
  // the whole parse.
  if (!LoadImageFile(m_baseDir + "/" + file, &img, icon)) return Fail("cannot read " + file);
  (icon ? m_out->icons : m_out->bitmaps)[(int)id] = img;
  return true;
}

bool CResParser::Version(const std::string&) {
  // Any VERSION block sets this, even one with no TRANSLATION lines.
  m_out->hasVersion = true;
  std::string tok;
  bool q;
  for (;;) {
    if (!m_lx.Next(&tok, &q)) return Fail("VERSION without END");
    if (tok == "END") break;
    if (tok != "TRANSLATION") return Fail("unknown version keyword " + tok);
    long lang, cp;
    if (!NeedNum(&lang) || !NeedNum(&cp)) return Fail("TRANSLATION needs a language and a code page");
    // The language goes in the low word and the code page in the high word, so TRANSLATION 0x0411
    // 1200 stores 0x04B00411.
    m_out->translations.push_back((DWORD)MAKELONG((WORD)lang, (WORD)cp));
  }
  return true;
}

}  // namespace

// On failure, out may already hold the statements parsed before the error.
bool UiParseResources(const std::string& text, const std::string& baseDir, UiResourceSet* out, std::string* error) {
  return CResParser(text, baseDir, out, error).Run();
}

// Copies set into a new module under instance, replacing any earlier one, and makes instance the
// own handle that Chain and UiResourceModule fall back to.
void UiRegisterResources(HINSTANCE instance, const UiResourceSet& set) {
  std::lock_guard<std::mutex> lock(g_modLock);
  auto m = std::make_shared<CModule>();
  m->set = set;
  Modules()[instance] = m;
  g_own = instance;
}

// Reads the whole file and resolves image paths from the file's folder: "res/UIResource.dll" uses
// "res" and a bare "UIResource.dll" uses ".". Parsing runs outside the lock; only handle
// allocation and insertion hold it.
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
    // The parser's message is dropped, so callers see only ERROR_BAD_FORMAT.
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_modLock);
  HINSTANCE h = (HINSTANCE)g_nextModule;
  g_nextModule += 0x10000;
  Modules()[h] = m;
  return h;
}

// Freeing the current module sends lookups back to the own resources. The own module is never
// erased, and an unknown handle erases nothing.
void UiFreeResourceModule(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(g_modLock);
  if (module == g_current) g_current = nullptr;
  if (module != g_own) Modules().erase(module);
}

// Any handle is accepted; one with no module is skipped by Chain, which leaves lookups on the own
// resources.
void UiSetResourceModule(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(g_modLock);
  g_current = module;
}

HINSTANCE UiResourceModule() { return g_current ? g_current : g_own; }

// Loads the file as a temporary module, copies its translations and frees it. A missing or
// unparsable file gives an empty list, as does a file without translations.
std::vector<DWORD> UiResourceTranslations(const std::string& path) {
  HINSTANCE h = UiLoadResourceModule(path);
  if (!h) return {};
  std::vector<DWORD> t;
  {
    std::lock_guard<std::mutex> lock(g_modLock);
    // h was inserted by the load above, so this finds it.
    t = Modules()[h]->set.translations;
  }
  UiFreeResourceModule(h);
  return t;
}

// The first module in Chain order that has the id wins, so a bundle's dialog hides the program's
// own dialog of the same id.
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

// Copies the first string with the id along Chain. The count is measured on buffer after SafeCopy,
// so it is the length actually written; when no string is found, buffer holds an empty string and
// the result is 0.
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
// Accelerator tables by handle, under their own lock, separate from the module lock.
std::mutex g_accLock;
std::map<uintptr_t, std::vector<ACCEL>>& Tables() {
  static auto* m = new std::map<uintptr_t, std::vector<ACCEL>>();
  return *m;
}
// Handles count up by one from 0x50000 and are not reused.
uintptr_t g_nextAccel = 0x50000;
}  // namespace

// Copies count entries into a new table. A null entries pointer or a count of zero or less gives
// no table.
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
  // An unknown module gives null without setting the last error.
  if (!m) return nullptr;
  auto t = m->set.accelerators.find(id);
  if (t == m->set.accelerators.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> copy = t->second;
  // Each load makes a new table, so each handle needs its own DestroyAcceleratorTable. A block
  // with no entries passes count 0 and so gives a null handle.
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
  // With out null the table's size is returned, so a caller can size its buffer before copying.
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
    // The entries are copied and the lock is released before SendMessageA, so a command handler
    // can create or destroy tables without blocking on g_accLock.
    entries = it->second;
  }
  // Alt counts as down when the context bit (bit 29 of lParam) is set or VK_MENU is held.
  bool alt = (msg->lParam & ((LPARAM)1 << 29)) != 0 || GetKeyState(VK_MENU) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  for (const ACCEL& a : entries) {
    // Virtual-key entries match key-down messages by key code and need Shift and Ctrl exactly as
    // flagged. Character entries match WM_CHAR or WM_SYSCHAR by character code and ignore Shift
    // and Ctrl. Alt must match in both cases.
    if (a.fVirt & FVIRTKEY) {
      if (!key || a.key != (WORD)msg->wParam) continue;
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl) continue;
    } else {
      if (!chr || a.key != (WORD)msg->wParam) continue;
    }
    if (((a.fVirt & FALT) != 0) != alt) continue;
    // For example, "1" 32786 VIRTKEY ALT matches WM_SYSKEYDOWN with wParam 0x31, Alt down and
    // Shift and Ctrl up, and sends wParam MAKEWPARAM(32786, 1).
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

// Builds the icon from the first match along Chain: a one-bit mask that is white where img.mask is
// 1, plus the colour image with those same pixels set to black.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  int id = IdOf(name);
  for (auto& m : Chain(instance)) {
    auto it = m->set.icons.find(id);
    if (it == m->set.icons.end()) continue;
    const UiImage& img = it->second;
    HBITMAP color = BitmapFromImage(img);
    // In AND/XOR drawing, a white mask bit keeps the screen and a black colour pixel leaves it
    // unchanged, so that pixel shows through. Opaque pixels get a black mask bit and their own
    // colour.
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
    // TRUE marks an icon rather than a cursor; the hotspot is 0, 0.
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// cx and cy are ignored, so images keep their PNG size.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags) {
  // From a file only bitmaps are made; an icon type still reads the file and then gives null.
  if (flags & LR_LOADFROMFILE) {
    UiImage img;
    if (!name || !PngRead(name, &img.width, &img.height, &img.pixels, nullptr)) return nullptr;
    return type == IMAGE_BITMAP ? (HANDLE)BitmapFromImage(img) : nullptr;
  }
  // Resource lookups go to LoadBitmapA or LoadIconA; any other type gives null.
  if (type == IMAGE_BITMAP) return LoadBitmapA(instance, name);
  if (type == IMAGE_ICON) return LoadIconA(instance, name);
  return nullptr;
}

// Both arguments are ignored, and every call returns the same handle.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
  // Cursors are the presenter's; a distinct non-null handle keeps callers' checks happy.
  return (HCURSOR)(uintptr_t)0x7F00;
}
