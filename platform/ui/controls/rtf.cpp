// The RTF reader: a small tokenizer over the bytes and a stack of character states, one per
// group. Destinations the control does not show are skipped whole; the font and colour
// tables are read for the runs' looks.
#include <algorithm>
#include <cctype>
#include <map>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {

enum class Dest { kText, kSkip, kFontTable, kColorTable };

struct CState {
  CRtfRun look;
  Dest dest = Dest::kText;
  int uc = 1;  // bytes of fallback after \u
  int font = -1;
};

// Destinations whose text is not shown.
const char* const kSkipped[] = {
    "stylesheet",        "info",      "pict",      "header",    "footer",    "headerl",
    "headerr",           "footerl",   "footerr",   "footnote",  "object",    "listtable",
    "listoverridetable", "rsidtbl",   "generator", "xmlnstbl",  "themedata", "colorschememapping",
    "latentstyles",      "datastore", "fldinst",   "bkmkstart", "bkmkend",   "revtbl"};

class CReader {
 public:
  explicit CReader(const std::string& in) : m_in(in) {}

  std::vector<CRtfRun> Read() {
    m_stack.push_back(CState{});
    m_stack.back().look.color = CRtfRun::kAutoColor;
    while (m_pos < m_in.size() && !m_stack.empty()) {
      char c = m_in[m_pos++];
      if (c == '{') {
        m_stack.push_back(m_stack.back());
        m_groupStart = true;
        continue;
      }
      if (c == '}') {
        EndGroup();
        continue;
      }
      bool first = m_groupStart;
      m_groupStart = false;
      if (c == '\\') {
        Control(first);
      } else if (c != '\r' && c != '\n') {
        Char(c);
      }
    }
    return std::move(m_runs);
  }

 private:
  CState& St() { return m_stack.back(); }

  void EndGroup() {
    if (St().dest == Dest::kFontTable && !m_faceText.empty()) FinishFace();
    m_stack.pop_back();
    m_groupStart = false;
  }

  void FinishFace() {
    std::string face = m_faceText;
    while (!face.empty() && (face.back() == ';' || face.back() == ' ')) face.pop_back();
    if (St().font >= 0) m_faces[St().font] = face;
    m_faceText.clear();
  }

  void Char(char c) {
    switch (St().dest) {
      case Dest::kText: Emit(std::string(1, c)); break;
      case Dest::kFontTable:
        if (c == ';')
          FinishFace();
        else
          m_faceText += c;
        break;
      case Dest::kColorTable:
        if (c == ';') {
          m_colors.push_back(m_colorSet ? RGB(m_red, m_green, m_blue) : CRtfRun::kAutoColor);
          m_red = m_green = m_blue = 0;
          m_colorSet = false;
        }
        break;
      case Dest::kSkip: break;
    }
  }

  void Emit(const std::string& text) {
    if (St().dest != Dest::kText || text.empty()) return;
    CRtfRun look = St().look;
    auto f = m_faces.find(St().font);
    look.face = f == m_faces.end() ? "" : f->second;
    if (!m_runs.empty()) {
      CRtfRun& last = m_runs.back();
      if (last.bold == look.bold && last.italic == look.italic && last.underline == look.underline &&
          last.color == look.color && last.halfPoints == look.halfPoints && last.face == look.face) {
        last.text += text;
        return;
      }
    }
    look.text = text;
    m_runs.push_back(look);
  }

  // Skips the fallback characters after \u: plain bytes, a \'xx, or one control symbol each.
  void SkipFallback(int count) {
    while (count-- > 0 && m_pos < m_in.size()) {
      char c = m_in[m_pos];
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '\'')
          m_pos = std::min(m_in.size(), m_pos + 4);
        else
          return;  // a control word ends the fallback
      } else {
        ++m_pos;
      }
    }
  }

  void Control(bool groupStart) {
    if (m_pos >= m_in.size()) return;
    char c = m_in[m_pos];
    if (!isalpha((unsigned char)c)) {
      ++m_pos;
      switch (c) {
        case '\\':
        case '{':
        case '}': Char(c); break;
        case '~': Emit("\xA0"); break;
        case '_': Emit("-"); break;
        case '-': break;  // optional hyphen
        case '*': St().dest = Dest::kSkip; break;
        case '\n':
        case '\r': Emit("\n"); break;  // "\<newline>" is \par
        case '\'': {
          if (m_pos + 2 > m_in.size()) {
            m_pos = m_in.size();
            return;
          }
          std::string hex = m_in.substr(m_pos, 2);
          m_pos += 2;
          if (!isxdigit((unsigned char)hex[0]) || !isxdigit((unsigned char)hex[1])) return;
          char b = (char)strtol(hex.c_str(), nullptr, 16);
          if (St().dest == Dest::kFontTable)
            m_faceText += b;
          else
            Emit(std::string(1, b));
          break;
        }
        default: break;
      }
      return;
    }
    std::string word;
    while (m_pos < m_in.size() && isalpha((unsigned char)m_in[m_pos]) && word.size() < 32) word += m_in[m_pos++];
    bool hasParam = false;
    long param = 0;
    size_t numStart = m_pos;
    if (m_pos < m_in.size() && (m_in[m_pos] == '-' || isdigit((unsigned char)m_in[m_pos]))) {
      ++m_pos;
      while (m_pos < m_in.size() && isdigit((unsigned char)m_in[m_pos]) && m_pos - numStart < 10) ++m_pos;
      param = strtol(m_in.substr(numStart, m_pos - numStart).c_str(), nullptr, 10);
      hasParam = m_pos - numStart > (m_in[numStart] == '-' ? 1u : 0u);
    }
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;  // the delimiter belongs to the word
    Word(word, hasParam, param, groupStart);
  }

  void Word(const std::string& w, bool hasParam, long param, bool groupStart) {
    CRtfRun& look = St().look;
    bool on = !hasParam || param != 0;
    if (w == "par" || w == "line") return Emit("\n");
    if (w == "tab") return Emit("\t");
    if (w == "emdash") return Emit("\x97");
    if (w == "endash") return Emit("\x96");
    if (w == "bullet") return Emit("\x95");
    if (w == "lquote") return Emit("\x91");
    if (w == "rquote") return Emit("\x92");
    if (w == "ldblquote") return Emit("\x93");
    if (w == "rdblquote") return Emit("\x94");
    if (w == "b")
      look.bold = on;
    else if (w == "i")
      look.italic = on;
    else if (w == "ul")
      look.underline = on;
    else if (w == "ulnone")
      look.underline = false;
    else if (w == "cf")
      look.color =
          hasParam && param > 0 && (size_t)param < m_colors.size() ? m_colors[(size_t)param] : CRtfRun::kAutoColor;
    else if (w == "fs" && hasParam && param > 0)
      look.halfPoints = (int)std::min(param, 3276L);
    else if (w == "f" && hasParam) {
      St().font = (int)param;
    } else if (w == "plain") {
      look = CRtfRun{};
      look.color = CRtfRun::kAutoColor;
    } else if (w == "uc" && hasParam) {
      St().uc = (int)std::max(0L, std::min(param, 16L));
    } else if (w == "u" && hasParam) {
      long cp = param < 0 ? param + 65536 : param;
      char16_t wc = (char16_t)cp;
      Emit(WideToAnsi(&wc, 1));
      SkipFallback(St().uc);
    } else if (w == "fonttbl") {
      St().dest = Dest::kFontTable;
    } else if (w == "colortbl") {
      St().dest = Dest::kColorTable;
      m_colors.clear();
    } else if (w == "red" && hasParam) {
      m_red = (int)param, m_colorSet = true;
    } else if (w == "green" && hasParam) {
      m_green = (int)param, m_colorSet = true;
    } else if (w == "blue" && hasParam) {
      m_blue = (int)param, m_colorSet = true;
    } else {
      for (const char* s : kSkipped)
        if (w == s) St().dest = Dest::kSkip;
    }
    (void)groupStart;
  }

  const std::string& m_in;
  size_t m_pos = 0;
  bool m_groupStart = false;
  std::vector<CState> m_stack;
  std::vector<CRtfRun> m_runs;
  std::map<int, std::string> m_faces;
  std::string m_faceText;
  std::vector<COLORREF> m_colors;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colorSet = false;
};

}  // namespace

std::vector<CRtfRun> RtfRead(const std::string& rtf) { return CReader(rtf).Read(); }

std::string RtfPlainText(const std::vector<CRtfRun>& runs) {
  std::string s;
  for (auto& r : runs) s += r.text;
  return s;
}

}  // namespace sim
