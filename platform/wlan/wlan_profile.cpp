// WLANProfile documents: libxml2 builds the tree, the checks below walk it.
//
// libxml2 (with the Unicode and compression libraries it brings) is opened at the first
// parse, not at start: most programs carrying the WLAN API never read a profile.
//
// The parser never fetches anything (no network, no external entities) and refuses any
// document with a DTD, so a profile can name no file and expand no entity bomb. The
// element checks are one table of which children each element may hold; the values are
// then checked in the order the WLAN service reports them.
#include "platform/wlan/wlan_profile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/delay_load.h"
#include "platform/base/securezero.h"
#include "platform/base/text.h"

namespace sim {

namespace {

// clang-format off
#define XML_FUNCTIONS(F)  \
  F(xmlInitParser)        \
  F(xmlReadMemory)        \
  F(xmlDocGetRootElement) \
  F(xmlNodeGetContent)    \
  F(xmlFreeDoc)           \
  F(xmlMemSetup)          \
  F(xmlFree)
// clang-format on
struct CXmlFunctions {
  XML_FUNCTIONS(DELAY_LOAD_MEMBER)
};

const CXmlFunctions& Xml() {
  static const char* const kNames[] = {XML_FUNCTIONS(DELAY_LOAD_NAME)};
  return DelayLoadTable<CXmlFunctions>(WD_LIBXML2_SONAME, kNames);
}

// libxml2's blocks are zeroed before they go back to the heap: a document's text, the key
// among it, must not outlive the parse in freed memory. The blocks are the C library's, so a
// block made before these took over is freed here as well.
void WipedFree(void* block) {
  if (!block) return;
  SecureZeroMemory(block, malloc_usable_size(block));
  free(block);
}
void* WipedMalloc(size_t size) { return malloc(size); }
void* WipedRealloc(void* block, size_t size) {
  if (!block) return malloc(size);
  void* moved = malloc(size ? size : 1);
  if (!moved) return nullptr;
  size_t old = malloc_usable_size(block);
  memcpy(moved, block, old < size ? old : size);
  WipedFree(block);
  return moved;
}
char* WipedStrdup(const char* text) {
  size_t size = strlen(text) + 1;
  char* copy = (char*)malloc(size);
  if (copy) memcpy(copy, text, size);
  return copy;
}

// UTF-8 of the document, sized once (a string that grows leaves its old buffers behind).
std::string Utf16ToUtf8(const WCHAR* text) {
  std::string out;
  if (!text) return out;
  size_t units = 0;
  while (text[units]) ++units;
  out.reserve(3 * units);
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate cannot be encoded; the parser then sees a valid character
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct CXmlDoc {
  xmlDocPtr doc = nullptr;
  ~CXmlDoc() {
    if (doc) Xml().xmlFreeDoc(doc);
  }
};

bool IsProfileElement(xmlNodePtr node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         strcmp((const char*)node->ns->href, WLAN_PROFILE_NAMESPACE_V1) == 0 &&
         strcmp((const char*)node->name, name) == 0;
}

xmlNodePtr Child(xmlNodePtr parent, const char* name) {
  if (!parent) return nullptr;
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (IsProfileElement(c, name)) return c;
  return nullptr;
}

std::string Text(xmlNodePtr node) {
  std::string out;
  if (!node) return out;
  xmlChar* content = Xml().xmlNodeGetContent(node);
  if (content) {
    out = (const char*)content;
    (*Xml().xmlFree)(content);  // zeroed as it is freed
  }
  return out;
}

std::string Trimmed(xmlNodePtr node) {
  std::string s = Text(node);
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Which children an element may hold (each at most once); anything else is a schema error.
struct ElementRule {
  const char* element;
  const char* children[8];
};
const ElementRule kElementRules[] = {
    {"WLANProfile", {"name", "SSIDConfig", "connectionType", "connectionMode", "autoSwitch", "MSM"}},
    {"SSIDConfig", {"SSID", "nonBroadcast"}},
    {"SSID", {"hex", "name"}},
    {"MSM", {"connectivity", "security"}},
    {"security",
     {"authEncryption", "sharedKey", "keyIndex", "PMKCacheMode", "PMKCacheTTL", "PMKCacheSize", "preAuthMode",
      "preAuthThrottle"}},
    {"authEncryption", {"authentication", "encryption", "useOneX"}},
    {"sharedKey", {"keyType", "protected", "keyMaterial"}},
};

bool ChildrenAllowed(xmlNodePtr node) {
  const ElementRule* rule = nullptr;
  for (const ElementRule& r : kElementRules)
    if (strcmp((const char*)node->name, r.element) == 0) rule = &r;
  if (!rule) return true;  // leaf elements hold text only
  unsigned seen = 0;
  for (xmlNodePtr c = node->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    int index = -1;
    for (int i = 0; i < 8 && rule->children[i]; ++i)
      if (IsProfileElement(c, rule->children[i])) index = i;
    if (index < 0 || (seen & (1u << index))) return false;
    seen |= 1u << index;
    if (!ChildrenAllowed(c)) return false;
  }
  return true;
}

// xs:boolean; absent gives the default.
bool ReadBool(xmlNodePtr node, bool fallback, bool* out) {
  if (!node) {
    *out = fallback;
    return true;
  }
  std::string v = Trimmed(node);
  if (v == "true" || v == "1") {
    *out = true;
    return true;
  }
  if (v == "false" || v == "0") {
    *out = false;
    return true;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(const std::string& text, std::string* bytes) {
  if (text.size() % 2) return false;
  std::string out;
  out.reserve(text.size() / 2);  // a key's bytes: never left behind by a growing string
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) {
      SecureWipe(out);
      return false;
    }
    out += char(hi * 16 + lo);
  }
  bytes->swap(out);
  SecureWipe(out);
  return true;
}

struct NameValue {
  const char* name;
  int value;
};
const NameValue kAuthNames[] = {
    {"open", DOT11_AUTH_ALGO_80211_OPEN}, {"shared", DOT11_AUTH_ALGO_80211_SHARED_KEY},
    {"WPA", DOT11_AUTH_ALGO_WPA},         {"WPAPSK", DOT11_AUTH_ALGO_WPA_PSK},
    {"WPA2", DOT11_AUTH_ALGO_RSNA},       {"WPA2PSK", DOT11_AUTH_ALGO_RSNA_PSK},
};
const NameValue kCipherNames[] = {
    {"none", DOT11_CIPHER_ALGO_NONE},
    {"WEP", DOT11_CIPHER_ALGO_WEP},
    {"TKIP", DOT11_CIPHER_ALGO_TKIP},
    {"AES", DOT11_CIPHER_ALGO_CCMP},
};
template <size_t N>
bool Lookup(const NameValue (&table)[N], const std::string& name, int* value) {
  for (const NameValue& nv : table)
    if (name == nv.name) {
      *value = nv.value;
      return true;
    }
  return false;
}

// The authentication/encryption pairs a profile may combine.
struct AuthCipherRule {
  DOT11_AUTH_ALGORITHM auth;
  DOT11_CIPHER_ALGORITHM cipher;
  bool adhocToo;
};
const AuthCipherRule kPairs[] = {
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_NONE, true},
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP, true},
    {DOT11_AUTH_ALGO_80211_SHARED_KEY, DOT11_CIPHER_ALGO_WEP, true},
    {DOT11_AUTH_ALGO_WPA, DOT11_CIPHER_ALGO_TKIP, false},
    {DOT11_AUTH_ALGO_WPA, DOT11_CIPHER_ALGO_CCMP, false},
    {DOT11_AUTH_ALGO_WPA_PSK, DOT11_CIPHER_ALGO_TKIP, true},
    {DOT11_AUTH_ALGO_WPA_PSK, DOT11_CIPHER_ALGO_CCMP, true},
    {DOT11_AUTH_ALGO_RSNA, DOT11_CIPHER_ALGO_TKIP, false},
    {DOT11_AUTH_ALGO_RSNA, DOT11_CIPHER_ALGO_CCMP, false},
    {DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_TKIP, true},
    {DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_CCMP, true},
};

bool IsPsk(DOT11_AUTH_ALGORITHM a) { return a == DOT11_AUTH_ALGO_WPA_PSK || a == DOT11_AUTH_ALGO_RSNA_PSK; }
bool IsEnterprise(DOT11_AUTH_ALGORITHM a) { return a == DOT11_AUTH_ALGO_WPA || a == DOT11_AUTH_ALGO_RSNA; }

DWORD CheckSsid(xmlNodePtr ssidConfig, WlanProfileSettings* out) {
  xmlNodePtr ssid = Child(ssidConfig, "SSID");
  if (!ssid) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  xmlNodePtr hex = Child(ssid, "hex");
  xmlNodePtr name = Child(ssid, "name");
  std::string bytes;
  if (hex) {
    if (!DecodeHex(Trimmed(hex), &bytes)) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  } else if (name) {
    // The name is text; the SSID is its bytes in the machine's code page, as every ANSI
    // caller and the drivers see them. A name the code page cannot hold names no SSID.
    std::string text = Text(name);
    bytes = Utf8ToAnsi(text);
    if (AnsiToUtf8(bytes) != text) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  } else {
    return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  }
  if (bytes.empty() || bytes.size() > DOT11_SSID_MAX_LENGTH) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  out->ssid = bytes;
  if (!ReadBool(Child(ssidConfig, "nonBroadcast"), false, &out->nonBroadcast))
    return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  return WLAN_REASON_CODE_SUCCESS;
}

DWORD CheckKey(const WlanProfileSettings& s) {
  if (s.cipher == DOT11_CIPHER_ALGO_WEP) {
    if (!s.keyIsNetworkKey) return WLAN_REASON_CODE_MSMSEC_PROFILE_WRONG_KEYTYPE;
    size_t n = s.keyMaterial.size();
    if (n != 5 && n != 13 && n != 10 && n != 26) return WLAN_REASON_CODE_MSMSEC_PROFILE_KEY_LENGTH;
    std::string bytes;
    bool decoded = DecodeWepKeyMaterial(s.keyMaterial, &bytes);
    SecureWipe(bytes);
    return decoded ? WLAN_REASON_CODE_SUCCESS : WLAN_REASON_CODE_MSMSEC_PROFILE_KEYMATERIAL_CHAR;
  }
  if (s.keyIsNetworkKey) {  // the 256-bit PSK itself, as hex
    if (s.keyMaterial.size() != 64) return WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH;
    std::string bytes;
    bool decoded = DecodeHex(s.keyMaterial, &bytes);
    SecureWipe(bytes);
    return decoded ? WLAN_REASON_CODE_SUCCESS : WLAN_REASON_CODE_MSMSEC_PROFILE_KEYMATERIAL_CHAR;
  }
  if (s.keyMaterial.size() < 8 || s.keyMaterial.size() > 63) return WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH;
  for (unsigned char c : s.keyMaterial)
    if (c < 0x20 || c > 0x7E) return WLAN_REASON_CODE_MSMSEC_PROFILE_PASSPHRASE_CHAR;
  return WLAN_REASON_CODE_SUCCESS;
}

DWORD CheckSecurity(xmlNodePtr security, WlanProfileSettings* out) {
  xmlNodePtr authEnc = Child(security, "authEncryption");
  if (!authEnc) return WLAN_REASON_CODE_MSM_SECURITY_MISSING;
  int auth = 0, cipher = 0;
  if (!Lookup(kAuthNames, Trimmed(Child(authEnc, "authentication")), &auth) ||
      !Lookup(kCipherNames, Trimmed(Child(authEnc, "encryption")), &cipher))
    return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  out->auth = DOT11_AUTH_ALGORITHM(auth);
  out->cipher = DOT11_CIPHER_ALGORITHM(cipher);
  if (!ReadBool(Child(authEnc, "useOneX"), false, &out->oneX)) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;

  bool pairOk = false;
  for (const AuthCipherRule& r : kPairs)
    if (r.auth == out->auth && r.cipher == out->cipher && (r.adhocToo || out->bssType != dot11_BSS_type_independent))
      pairOk = true;
  if (!pairOk) return WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_AUTH_CIPHER;
  if (IsEnterprise(out->auth) && !out->oneX) return WLAN_REASON_CODE_MSMSEC_PROFILE_ONEX_DISABLED;
  if ((IsPsk(out->auth) || out->cipher == DOT11_CIPHER_ALGO_NONE) && out->oneX)
    return WLAN_REASON_CODE_MSMSEC_PROFILE_ONEX_ENABLED;

  xmlNodePtr sharedKey = Child(security, "sharedKey");
  bool needsKey = IsPsk(out->auth) || (out->cipher == DOT11_CIPHER_ALGO_WEP && !out->oneX);
  if (sharedKey) {
    std::string keyType = Trimmed(Child(sharedKey, "keyType"));
    if (keyType != "networkKey" && keyType != "passPhrase") return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
    bool isProtected = false;
    if (!ReadBool(Child(sharedKey, "protected"), false, &isProtected)) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
    if (IsEnterprise(out->auth)) return WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_PRESENT;
    // Key material encrypted for another machine's account cannot be read here.
    if (isProtected && needsKey) return WLAN_REASON_CODE_MSMSEC_PROFILE_RAWDATA_INVALID;
    if (needsKey) {
      out->hasKey = true;
      out->keyIsNetworkKey = keyType == "networkKey";
      out->keyMaterial = Text(Child(sharedKey, "keyMaterial"));
    }
  } else if (needsKey) {
    return IsPsk(out->auth) ? WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH : WLAN_REASON_CODE_MSMSEC_PROFILE_KEY_LENGTH;
  }
  if (out->hasKey) {
    DWORD reason = CheckKey(*out);
    if (reason != WLAN_REASON_CODE_SUCCESS) return reason;
  }

  if (xmlNodePtr keyIndex = Child(security, "keyIndex")) {
    std::string v = Trimmed(keyIndex);
    if (v.size() != 1 || v[0] < '0' || v[0] > '3') return WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_KEY_INDEX;
    out->keyIndex = v[0] - '0';
  }
  return WLAN_REASON_CODE_SUCCESS;
}

}  // namespace

bool DecodeWepKeyMaterial(const std::string& text, std::string* keyBytes) {
  if (text.size() == 5 || text.size() == 13) {
    *keyBytes = text;
    return true;
  }
  if (text.size() == 10 || text.size() == 26) return DecodeHex(text, keyBytes);
  return false;
}

DWORD ParseWlanProfileXml(const std::string& utf8, WlanProfileSettings* out) {
  static std::once_flag init;
  std::call_once(init, [] {
    Xml().xmlMemSetup(WipedFree, WipedMalloc, WipedRealloc, WipedStrdup);
    Xml().xmlInitParser();
  });
  *out = WlanProfileSettings();

  CXmlDoc parsed;
  parsed.doc = Xml().xmlReadMemory(utf8.data(), int(utf8.size()), "profile.xml", "UTF-8",
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!parsed.doc || parsed.doc->intSubset || parsed.doc->extSubset) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  xmlNodePtr root = Xml().xmlDocGetRootElement(parsed.doc);
  if (!IsProfileElement(root, "WLANProfile") || !ChildrenAllowed(root)) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;

  xmlNodePtr name = Child(root, "name");
  if (!name) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  out->name = Text(name);
  size_t characters = 0;
  for (unsigned char c : out->name) characters += (c & 0xC0) != 0x80;
  if (characters == 0 || characters > 255) return WLAN_REASON_CODE_INVALID_PROFILE_NAME;

  xmlNodePtr ssidConfig = Child(root, "SSIDConfig");
  if (!ssidConfig) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  DWORD reason = CheckSsid(ssidConfig, out);
  if (reason != WLAN_REASON_CODE_SUCCESS) return reason;

  std::string type = Trimmed(Child(root, "connectionType"));
  if (type == "ESS")
    out->bssType = dot11_BSS_type_infrastructure;
  else if (type == "IBSS")
    out->bssType = dot11_BSS_type_independent;
  else
    return WLAN_REASON_CODE_INVALID_BSS_TYPE;

  xmlNodePtr mode = Child(root, "connectionMode");
  std::string modeText = mode ? Trimmed(mode) : "auto";
  if (modeText != "auto" && modeText != "manual") return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  out->manual = modeText == "manual";
  bool autoSwitch = false;
  if (!ReadBool(Child(root, "autoSwitch"), false, &autoSwitch)) return WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA;
  if (out->bssType == dot11_BSS_type_independent) {
    if (!out->manual) return WLAN_REASON_CODE_INVALID_ADHOC_CONNECTION_MODE;
    if (out->nonBroadcast) return WLAN_REASON_CODE_NON_BROADCAST_SET_FOR_ADHOC;
  }
  if (autoSwitch && out->manual) return WLAN_REASON_CODE_AUTO_SWITCH_SET_FOR_MANUAL_CONNECTION;

  xmlNodePtr security = Child(Child(root, "MSM"), "security");
  if (!security) return WLAN_REASON_CODE_MSM_SECURITY_MISSING;
  return CheckSecurity(security, out);
}

DWORD ParseWlanProfileXml(const WCHAR* xml, WlanProfileSettings* out) {
  std::string utf8 = Utf16ToUtf8(xml);
  DWORD reason = ParseWlanProfileXml(utf8, out);
  SecureWipe(utf8);
  return reason;
}

}  // namespace sim
