// Building the WLANProfile document from a profile record. The values come from a small
// table of security kinds; the texts are escaped on the way in.
#include "wlanlib/core/WlanProfileXml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wlan/wlan_profile.h"  // the profile schema's namespace

namespace {

struct SecurityChoice {
  DWORD securityUse;
  DWORD authenticationType;    // 0: any
  const char* authentication;  // null: open or shared from WepAuthenMode
  const char* encryption;
  const char* keyType;
};

// SecurityUse 3 stands for "WPA-PSK or WPA2-PSK"; the record's AuthenticationType says which.
const SecurityChoice kSecurityChoices[] = {
    {SECURITY_USE_WEP, 0, nullptr, "WEP", "networkKey"},
    {SECURITY_USE_WPA_PSK, 7, "WPA2PSK", "AES", "passPhrase"},
    {SECURITY_USE_WPA_PSK, 0, "WPAPSK", "TKIP", "passPhrase"},
    {SECURITY_USE_WPA2_PSK, 0, "WPA2PSK", "AES", "passPhrase"},
};
const SecurityChoice kNoSecurity = {SECURITY_USE_NONE, 0, nullptr, "none", "passPhrase"};

const SecurityChoice& ChooseSecurity(const _TAG_PROPERTY& record) {
  for (const SecurityChoice& row : kSecurityChoices) {
    if (row.securityUse != record.Adv.dwSecurityUse) continue;
    if (row.authenticationType && row.authenticationType != record.Adv.Block.dwAuthenticationType) continue;
    return row;
  }
  return kNoSecurity;
}

void Append(WString* out, const char* ascii) { *out += AnsiToWide(ascii, strlen(ascii)); }

}  // namespace

void EscapeXmlText(WString* out, const char* text, size_t maxLen) {
  static const struct {
    char c;
    const char* entity;
  } kEntities[] = {{'"', "&quot;"}, {'&', "&amp;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"}};
  size_t length = strnlen(text, maxLen);
  for (size_t i = 0; i < length; ++i) {
    const char* entity = nullptr;
    for (const auto& row : kEntities)
      if (row.c == text[i]) entity = row.entity;
    if (entity)
      Append(out, entity);
    else
      *out += AnsiToWide(text + i, 1);
  }
}

void WidenText(WString* out, size_t count, const char* text) { *out = AnsiToWide(text, count); }

WString BuildWlanProfileXml(const _TAG_PROPERTY& record) {
  const SecurityChoice& security = ChooseSecurity(record);
  const bool infrastructure = record.Head.wNetworkType == 1;
  const char* authentication = security.authentication;
  if (!authentication) authentication = record.Adv.Block.dwWepAuthenMode == 1 ? "shared" : "open";

  WString name;
  EscapeXmlText(&name, record.Head.szESSID, sizeof(record.Head.szESSID));

  // Room for the whole key and document at once: a string that grows leaves its earlier
  // buffers, the key among them, in freed memory.
  WString key;
  key.reserve(6 * sizeof(record.Sec.szWpaPassphrase));
  const bool wep = record.Adv.dwSecurityUse == SECURITY_USE_WEP;
  const WORD wepIndex = record.Wep.wWepIndex;
  if (wep) {
    if (wepIndex >= 1 && wepIndex <= 4)
      EscapeXmlText(&key, record.Wep.szWepKey[wepIndex - 1], sizeof(record.Wep.szWepKey[0]));
  } else if (security.securityUse != SECURITY_USE_NONE) {
    EscapeXmlText(&key, record.Sec.szWpaPassphrase, sizeof(record.Sec.szWpaPassphrase));
  }

  WString doc;
  doc.reserve(WLAN_PROFILE_XML_CHARS);
  Append(&doc, "<?xml version=\"1.0\"?>\n<WLANProfile xmlns=\"" WLAN_PROFILE_NAMESPACE_V1 "\">\n<name>");
  doc += name;
  Append(&doc, "</name><SSIDConfig><SSID><name>");
  doc += name;
  Append(&doc, "</name></SSID><nonBroadcast>");
  Append(&doc, infrastructure ? "true" : "false");
  Append(&doc, "</nonBroadcast></SSIDConfig><connectionType>");
  Append(&doc, infrastructure ? "ESS" : "IBSS");
  Append(&doc, "</connectionType><connectionMode>manual</connectionMode><autoSwitch>false</autoSwitch>");
  Append(&doc, "<MSM><security><authEncryption><authentication>");
  Append(&doc, authentication);
  Append(&doc, "</authentication><encryption>");
  Append(&doc, security.encryption);
  Append(&doc, "</encryption><useOneX>false</useOneX></authEncryption><sharedKey><keyType>");
  Append(&doc, security.keyType);
  Append(&doc, "</keyType><protected>false</protected><keyMaterial>");
  doc += key;
  Append(&doc, "</keyMaterial></sharedKey>");
  if (wep) {
    char index[16];
    snprintf(index, sizeof(index), "%d", int(wepIndex) - 1);
    Append(&doc, "<keyIndex>");
    Append(&doc, index);
    Append(&doc, "</keyIndex>");
  }
  Append(&doc, "</security></MSM></WLANProfile>");
  // The key text is a secret: leave no copy of it behind in freed memory.
  std::fill(key.begin(), key.end(), u'\0');
  return doc;
}

namespace {

// XML 1.0 has no way to write control characters other than tab, line feed and carriage
// return, escaped or not: a document holding one is refused by every reader.
bool HoldsControlCharacter(const char* text, size_t maxLen) {
  for (size_t i = 0; i < maxLen && text[i]; ++i) {
    unsigned char c = (unsigned char)text[i];
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  }
  return false;
}

bool RecordFitsXml(const _TAG_PROPERTY& record) {
  if (HoldsControlCharacter(record.Head.szESSID, sizeof(record.Head.szESSID))) return false;
  const WORD wepIndex = record.Wep.wWepIndex;
  if (record.Adv.dwSecurityUse == SECURITY_USE_WEP)
    return !(wepIndex >= 1 && wepIndex <= 4 &&
             HoldsControlCharacter(record.Wep.szWepKey[wepIndex - 1], sizeof(record.Wep.szWepKey[0])));
  return !HoldsControlCharacter(record.Sec.szWpaPassphrase, sizeof(record.Sec.szWpaPassphrase));
}

}  // namespace

bool BuildWlanProfileXml(const _TAG_PROPERTY& record, WCHAR* buffer) {
  memset(buffer, 0, WLAN_PROFILE_XML_CHARS * sizeof(WCHAR));
  // The buffer stays empty, so the connect that uses it fails instead of sending a document
  // no reader accepts.
  if (!RecordFitsXml(record)) return false;
  WString doc = BuildWlanProfileXml(record);
  const bool fits = doc.size() < WLAN_PROFILE_XML_CHARS;
  if (fits) memcpy(buffer, doc.data(), doc.size() * sizeof(WCHAR));
  std::fill(doc.begin(), doc.end(), u'\0');
  return fits;
}
