// CAdapter's construction, its one OID request, and the base stubs of the operations
// that only vendor drivers can answer.
//
// The stub values are part of the contract (Adapter.h): callers test for 1 ("not on this
// chip"), and the 802.11n getters and the raw vendor query answer -1, so the stubs touch
// none of their arguments.
#include "wlanlib/adapter/Adapter.h"

#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/ResultCodes.h"

// One word shared by every CAdapter object, not one per adapter. A later construction clears a
// version that an earlier object's GetNdisDriverVersion stored.
DWORD g_dwAdapterDriverVersion = 0;

// The defaults describe an object with no transport and no chip. The text fields are emptied so
// the identity getters return empty strings until the library object fills them.
CAdapter::CAdapter()
    : m_dwOsKind(OS_KIND_NT5_0),
      m_hTransport(INVALID_HANDLE_VALUE),
      m_dwChipKind(CHIP_NONE),
      m_nOpenCount(0),
      m_ullDriverFileTime(0) {
  // With the request block zeroed, dwBytesDone and dwBytesNeeded read 0 before the first Request.
  memset(&m_request, 0, sizeof(m_request));
  m_szDescription[0] = 0;
  m_szDeviceId[0] = 0;
  m_szDriverKeyPath[0] = 0;
  m_szFriendlyName[0] = 0;
  memset(&m_info, 0, sizeof(m_info));
  LoadCountryTable();
  m_szDriverImageName[0] = 0;
  // Clearing the global here means it holds a version only when GetNdisDriverVersion succeeded
  // after the most recent construction of any adapter.
  g_dwAdapterDriverVersion = 0;
}

CAdapter::~CAdapter() = default;

// Each call overwrites the object's one block, so the counts a caller reads from m_request belong
// only to the latest request. This is why QueryInfo reads dwBytesDone right after the call
// returns.
DWORD CAdapter::Request(DWORD mode, DWORD oid, void* data, DWORD length) {
  m_request.dwMode = mode;
  m_request.dwOid = oid;
  m_request.pData = data;
  m_request.dwLength = length;
  // The counts are cleared so that a transport which does not write them leaves 0, not the
  // previous request's values.
  m_request.dwBytesDone = 0;
  m_request.dwBytesNeeded = 0;
  return AdapterTransport().Request(&m_request, m_hTransport);
}

bool CAdapter::QueryInfo(DWORD oid, void* data, DWORD length, DWORD* bytesDone) {
  DWORD rc = Request(OID_REQUEST_QUERY, oid, data, length);
  // On success *bytesDone gets the driver's count even when it is 0, but the result is then false.
  // For example, rc 0 with 0 bytes gives *bytesDone 0 and false. A nonzero rc gives 0 and false.
  if (bytesDone) *bytesDone = rc == 0 ? m_request.dwBytesDone : 0;
  return rc == 0 && m_request.dwBytesDone != 0;
}

bool CAdapter::SetInfo(DWORD oid, const void* data, DWORD length) {
  // A set only reads the buffer; the transport's block is shared with queries.
  return Request(OID_REQUEST_SET, oid, const_cast<void*>(data), length) == 0;
}

// A 0 result covers both a failed request and one that wrote no bytes. For example, if the driver
// writes 6 bytes into a 6-byte buffer, the result is 6.
DWORD CAdapter::QueryOid(void* buffer, DWORD length, DWORD oid) {
  DWORD done = 0;
  return QueryInfo(oid, buffer, length, &done) ? done : 0;
}

void CAdapter::GetNdisDriverVersion() {
  const DWORD kOidGenDriverVersion = 0x00010110;
  WORD version = 0;
  // The WORD goes into a DWORD, so after a successful read the upper 16 bits of the global are 0.
  if (QueryInfo(kOidGenDriverVersion, &version, sizeof(version))) g_dwAdapterDriverVersion = version;
}

DWORD CAdapter::GetVendorCode(char* text, DWORD size) {
  // A null buffer or a zero size writes nothing and fails before m_info is touched.
  if (!text || size == 0) return WLAN_FAILED;
  // The record's text is untrusted wire data: bound the read by its field.
  SafeCopy(text, size, m_info.szVendorCode, sizeof(m_info.szVendorCode));
  // Success does not depend on the copied text: a record with an empty vendor code still gives
  // WLAN_OK.
  return WLAN_OK;
}

// ---- base stubs -------------------------------------------------------------------------

DWORD CAdapter::GetChanspec(_CHANSPEC_INFO*) { return WLAN_FAILED; }
// The cast turns the unsupported code into the DWORD that callers compare against. For -1 that is
// 0xFFFFFFFF.
DWORD CAdapter::GetNMode(DWORD*) { return (DWORD)WLAN_UNSUPPORTED; }
DWORD CAdapter::GetNRate(DWORD*) { return (DWORD)WLAN_UNSUPPORTED; }
DWORD CAdapter::SetNMode(const BYTE*) { return WLAN_FAILED; }
DWORD CAdapter::SetNRate(const DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::SetWpaPskMode() { return WLAN_FAILED; }
DWORD CAdapter::GetTxPowerPercent(DWORD) { return WLAN_FAILED; }
// The unsupported code appears only here and in GetNMode and GetNRate, which lets callers tell a
// missing feature from a failed request.
DWORD CAdapter::QueryVendorIoctl(void*, DWORD) { return (DWORD)WLAN_UNSUPPORTED; }
DWORD CAdapter::GetRadioState(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetLinkSpeed(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetCurrentRateText(char*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::GetRateList11a(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetRateList11b(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetRateList11g(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::SetTxRate(DWORD) { return WLAN_FAILED; }
// This stub reports success but leaves the caller's buffer exactly as it was, so a caller shows
// whatever text it had placed there.
DWORD CAdapter::GetLinkSpeedText(char*, DWORD) { return WLAN_OK; }
DWORD CAdapter::GetPowerSaveList(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetTrafficDeltas(DWORD*, DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetSignalQuality(WORD*, WORD*) { return WLAN_FAILED; }
DWORD CAdapter::SetRadioState(DWORD) { return WLAN_FAILED; }
// A scan asked through the base class succeeds without any request being sent.
DWORD CAdapter::StartScan() { return WLAN_OK; }
DWORD CAdapter::GetScanResults(void*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::QueryVendorInfo(void*, DWORD, DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetConnectionState(DWORD*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::QueryVendorTable(void*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::GetWirelessMode(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::RestartRadio() { return WLAN_FAILED; }
DWORD CAdapter::GetFirmwareVersion(char*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::GetRegulatoryDomain(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetAllowedChannels(_ALLOWED_CHANNELS*) { return WLAN_FAILED; }
DWORD CAdapter::GetCountryName(char*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::SetCountryCode(DWORD) { return WLAN_FAILED; }
DWORD CAdapter::ApplyAdvancedSettings(_ADVANCED_BLOCK) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverProfile(_PROFILE_HEAD) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverWepKeys(_WEP_BLOCK) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverAdvanced(_ADVANCED_SEC_BLOCK) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverVendorSettings(_ADVANCED_BLOCK) { return WLAN_FAILED; }
DWORD CAdapter::SetAbolt(const char*) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverSecurity(const _TAG_PROPERTY*) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverLeapCredentials(_LEAP_BLOCK) { return WLAN_FAILED; }
DWORD CAdapter::ReadDriverLeapCredentials(_LEAP_BLOCK*) { return WLAN_FAILED; }
DWORD CAdapter::GetDefaultSsid(char*, DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::ReadDriverAdvanced(_ADVANCED_BLOCK*) { return WLAN_FAILED; }
DWORD CAdapter::GetAbolt(char*, DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetSupportedBands(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::GetPreambleList(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetTxPowerList(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetKeyLengthHexList(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::GetKeyLengthCharList(_LABEL_ENTRY**) { return WLAN_FAILED; }
DWORD CAdapter::RunVendorCommand() { return WLAN_FAILED; }
DWORD CAdapter::GetProfileOptions(_TAG_PROPERTY, DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::SetVendorData(const void*, DWORD) { return WLAN_FAILED; }
DWORD CAdapter::ApplyProfile(const _TAG_PROPERTY*) { return WLAN_FAILED; }
DWORD CAdapter::GetDynamicConfig(DWORD*) { return WLAN_FAILED; }
DWORD CAdapter::SetAntennaSwitch(DWORD) { return WLAN_FAILED; }
DWORD CAdapter::SampleAverageRssi(DWORD, LONG, LONG, DWORD*, LONG*) { return WLAN_FAILED; }
DWORD CAdapter::GetLinkStatus(_LINK_STATUS*) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverPassphrase(const char*) { return WLAN_FAILED; }
// This one also returns WLAN_OK without sending anything, so LEAP values are never applied for
// chips whose class keeps this body.
DWORD CAdapter::ApplyLeapCredentials() { return WLAN_OK; }
DWORD CAdapter::WriteDriverWpaMode(const _TAG_PROPERTY*) { return WLAN_FAILED; }
DWORD CAdapter::WriteDriverWpaModeAlt(const _TAG_PROPERTY*) { return WLAN_FAILED; }
