// The request table: every code 0-166 once, in code order, and the two builds' differences.
//
// Plugging a handler in: write `DWORD HandleSomething(CRequestCall& call)` (it returns the
// result for block 0 and writes its outputs with call.Out), declare it in
// RequestHandlers.h, and put its name in its row's last column in place of nullptr. The
// dispatcher already checks the row's block rule ("in n" gives result 1 without calling the
// handler) and applies the reply rules, so a handler does only its own work.
#include "service/RequestTable.h"

#include <cstdio>
#include <cstring>

#include "service/RequestHandlers.h"

namespace {

constexpr RequestAnswer H = RequestAnswer::kHandler;
constexpr RequestAnswer E = RequestAnswer::kEcho;
constexpr RequestAnswer D = RequestAnswer::kDrop;
constexpr signed char ANY = kBlocksAny;

// code, flat function, answer, blocks in, secret blocks, handler
constexpr CRequestTable kZmtRows = {{
    {0, "WLanNop", E, ANY, 0, nullptr},
    {1, "WLanOpen", H, ANY, 0, nullptr},
    {2, "WLanClose", H, ANY, 0, nullptr},
    {3, "WLanGetVersion", H, ANY, 0, nullptr},
    {4, "WLanGetFirstAdapter", H, ANY, 0, nullptr},
    {5, "WLanGetNextAdapter", H, ANY, 0, nullptr},
    {6, "WLanGetFirstAdapterByDriverTable", H, 2, 0, nullptr},
    {7, "WLanGetNextAdapterByDriverTable", H, 2, 0, nullptr},
    {8, "WLanOpenAdapter", H, ANY, 0, nullptr},
    {9, "WLanCloseAdapter", H, 1, 0, nullptr},
    {10, "WLanRegisterDeviceCallback", D, ANY, 0, nullptr},
    {11, "WLanUnregisterDeviceCallback", D, ANY, 0, nullptr},
    {12, "WLanAddAdapterFilter", H, 1, 0, nullptr},
    {13, "WLanRemoveAdapterFilter", H, 1, 0, nullptr},
    {14, "WLanGetDriverPath", H, 1, 0, nullptr},
    {15, "WLanGetDriverVersion", H, 2, 0, nullptr},
    {16, "WLanGetDriverDate", H, 1, 0, nullptr},
    {17, "WLanGetDriverFileTime", H, 1, 0, nullptr},
    {18, "WLanGetNetworkMode", H, 1, 0, nullptr},
    {19, "WLanSetInfrastructureMode", H, 2, 0, nullptr},
    {20, "WLanGetRadioState", H, 1, 0, nullptr},
    {21, "WLanGetSsid", H, 2, 0, nullptr},
    {22, "WLanSetVendorSsid", H, 2, 0, nullptr},
    {23, "WLanGetBssid", H, 1, 0, nullptr},
    {24, "WLanGetChannel", H, 1, 0, nullptr},
    {25, "WLanSetChannel", H, 2, 0, nullptr},
    {26, "WLanGetFragmentationThreshold", H, 1, 0, nullptr},
    {27, "WLanSetFragmentationThreshold", H, 2, 0, nullptr},
    {28, "WLanGetRtsThreshold", H, 1, 0, nullptr},
    {29, "WLanSetRtsThreshold", H, 2, 0, nullptr},
    {30, "WLanGetCurrentRateText", H, 2, 0, nullptr},
    {31, "WLanGetLinkSpeed", H, 1, 0, nullptr},
    {32, "WLanSetTxRate", H, 2, 0, nullptr},
    {33, "WLanGetRateList11a", H, 1, 0, nullptr},
    {34, "WLanGetRateList11b", H, 1, 0, nullptr},
    {35, "WLanGetRateList11g", H, 1, 0, nullptr},
    {36, "WLanGetLinkSpeedText", H, 2, 0, nullptr},
    {37, "WLanGetEncryptionStatus", H, 1, 0, nullptr},
    {38, "WLanSetPowerMode", H, 2, 0, nullptr},
    {39, "WLanGetPowerMode", H, 1, 0, nullptr},
    {40, "WLanQueryVendorIoctl", H, 2, 0, nullptr},
    {41, "WLanGetPowerSaveList", H, 1, 0, nullptr},
    {42, "WLanGetRssi", H, 1, 0, nullptr},
    {43, "WLanGetTrafficDeltas", H, 1, 0, nullptr},
    {44, "WLanGetStatistics", H, 1, 0, nullptr},
    {45, "WLanGetSignalQuality", H, 1, 0, nullptr},
    {46, "WLanGetFirmwareVersion", H, 2, 0, nullptr},
    {47, "WLanGetCountryName", H, 2, 0, nullptr},
    {48, "WLanGetAllowedChannels", H, 1, 0, nullptr},
    {49, "WLanGetRegulatoryDomain", H, 1, 0, nullptr},
    {50, "WLanGetCountryTable", H, 1, 0, nullptr},
    {51, "WLanSetCountryCode", H, 2, 0, nullptr},
    {52, "WLanGetMacAddress", H, 1, 0, nullptr},
    {53, "WLanGetConnectionState", H, 2, 0, nullptr},
    {54, "WLanGetMediaConnectStatus", H, 1, 0, nullptr},
    {55, "WLanSetRadioState", H, 2, 0, nullptr},
    {56, "WLanValidateAdapter", H, 2, 0, nullptr},
    {57, "WLanConnect", H, 2, 0, nullptr},
    {58, "WLanApplyWepSettings", H, 2, 1, nullptr},
    {59, "WLanApplyAdvancedSettings", H, 2, 0, nullptr},
    {60, "WLanStartScan", H, 1, 0, nullptr},
    {61, "WLanStartBssidListScan", H, 1, 0, nullptr},
    {62, "WLanGetScanResults", H, 2, 0, nullptr},
    {63, "WLanGetBssidList", H, 2, 0, nullptr},
    {64, "WLanQueryVendorInfo", H, 2, 0, nullptr},
    {65, "WLanWriteDriverProfile", H, 2, 0, nullptr},
    {66, "WLanWriteDriverWepKeys", H, 2, 1, nullptr},
    {67, "WLanWriteDriverVendorSettings", H, 2, 0, nullptr},
    {68, "WLanSetAbolt", H, 2, 0, nullptr},
    {69, "WLanGetAbolt", H, 2, 0, nullptr},
    {70, "WLanWriteDriverAdvanced", H, 3, 0, nullptr},
    {71, "WLanGetTcpIpSettings", H, 1, 0, nullptr},
    {72, "WLanSetTcpIpSettings", H, 2, 0, nullptr},
    {73, "WLanGetIpAddress", H, 2, 0, nullptr},
    {74, "WLanWriteDriverLeapCredentials", H, 2, 1, nullptr},
    {75, "WLanRestartRadio", H, 1, 0, nullptr},
    {76, "WLanRestartDevice", H, 1, 0, nullptr},
    {77, "WLanGetProfileCount", H, ANY, 0, nullptr},
    {78, "WLanGetFirstProfileName", H, ANY, 0, nullptr},
    {79, "WLanGetNextProfileName", H, ANY, 0, nullptr},
    {80, "WLanGetDriverProfile", H, 1, 0, nullptr},
    {81, "WLanGetCurrentProfile", H, 1, 0, nullptr},
    {82, "WLanGetProfileValue", H, 2, 1, nullptr},
    {83, "WLanSetCurrentProfile", H, 2, 0, nullptr},
    {84, "WLanSetProfileValue", H, 3, 1, nullptr},
    {85, "WLanGetDefaultSsid", H, 1, 0, nullptr},
    {86, "WLanReadDriverAdvanced", H, 1, 0, nullptr},
    {87, "WLanReadDriverLeapCredentials", H, 1, 1, nullptr},
    {88, "WLanRenameProfile", H, 2, 0, nullptr},
    {89, "WLanDeleteProfile", H, 1, 0, nullptr},
    {90, "WLanDeleteAllProfiles", H, ANY, 0, nullptr},
    {91, "WLanReadProfile", H, 1, 1, nullptr},
    {92, "WLanWriteProfile", H, 2, 1, nullptr},
    {93, "WLanGetNextProfileName", H, ANY, 0, nullptr},
    {94, "WLanSetProfilePriority", H, 2, 0, nullptr},
    {95, "WLanDeleteProfilePriority", H, ANY, 0, nullptr},
    {96, "WLanSetPreferredNetType", H, 1, 0, nullptr},
    {97, "WLanGetPreferredNetType", H, ANY, 0, nullptr},
    {98, "WLanQueryVendorTable", H, 2, 0, nullptr},
    {99, "WLanGetChannelList", H, 2, 0, nullptr},
    {100, "WLanGetOsClass", H, ANY, 0, nullptr},
    {101, "WLanQueryWlansvcControl", H, 1, 0, nullptr},
    {102, "WLanQueryWirelessService", H, ANY, 0, nullptr},
    {103, "WLanStopWirelessService", H, ANY, 0, nullptr},
    {104, "WLanStartWirelessService", H, ANY, 0, nullptr},
    {105, "WLanApplyProfile", H, 2, 1, nullptr},
    {106, "WLanSetVendorData", H, 3, 0, nullptr},
    {107, "WLanGetProfileOptions", H, 1, 1, nullptr},
    {108, "WLanGetDynamicConfig", H, 1, 0, nullptr},
    {109, "WLanHasEnumBinding", H, 2, 0, nullptr},
    {110, "WLanGetMstcpBindings", H, 1, 0, nullptr},
    {111, "WLanSetProfileRootFromAdapter", H, 1, 0, nullptr},
    {112, "WLanSetProfileRoot", H, 1, 0, nullptr},
    {113, "WLanGetSupportedBands", H, 1, 0, nullptr},
    {114, "WLanGetPreambleList", H, 1, 0, nullptr},
    {115, "WLanGetTxPowerList", H, 1, 0, nullptr},
    {116, "WLanGetKeyLengthHexList", H, 1, 0, nullptr},
    {117, "WLanGetKeyLengthCharList", H, 1, 0, nullptr},
    {118, "WLanRunVendorCommand", H, 1, 0, nullptr},
    {119, "WLanGetWirelessMode", H, 1, 0, nullptr},
    {120, "WLanSetAntennaSwitch", H, 2, 0, nullptr},
    {121, "WLanSampleAverageRssi", H, 3, 0, nullptr},
    {122, "WLanGetLinkStatus", H, 1, 0, nullptr},
    {123, "WLanWriteDriverPassphrase", H, 2, 1, nullptr},
    {124, "(none)", E, ANY, 0, nullptr},
    {125, "(none)", E, ANY, 0, nullptr},
    {126, "(none)", E, ANY, 0, nullptr},
    {127, "(none)", E, ANY, 0, nullptr},
    {128, "(none)", E, ANY, 0, nullptr},
    {129, "(none)", E, ANY, 0, nullptr},
    {130, "(none)", E, ANY, 0, nullptr},
    {131, "(none)", E, ANY, 0, nullptr},
    {132, "(none)", E, ANY, 0, nullptr},
    {133, "(none)", E, ANY, 0, nullptr},
    {134, "(none)", E, ANY, 0, nullptr},
    {135, "(none)", E, ANY, 0, nullptr},
    {136, "WLanWriteDriverSecurity", H, 2, 1, nullptr},
    {137, "WLanQueryServiceByName", H, 1, 0, nullptr},
    {138, "WLanStopServiceByName", H, 1, 0, nullptr},
    {139, "WLanStartServiceByName", H, 1, 0, nullptr},
    {140, "WLanQueryOidList", H, 1, 0, nullptr},
    {141, "WLanSetOidList", H, 2, 0, nullptr},
    {142, "WLanQueryOid", H, 3, 0, nullptr},
    {143, "WLanApplyLeapCredentials", H, 1, 0, nullptr},
    {144, "(none)", E, ANY, 0, nullptr},
    {145, "(none)", E, ANY, 0, nullptr},
    {146, "(none)", E, ANY, 0, nullptr},
    {147, "WLanGetNetCfgInstanceId", H, 2, 0, nullptr},
    {148, "WLanGetChanspec", H, 1, 0, nullptr},
    {149, "WLanGetNRate", H, 1, 0, nullptr},
    {150, "WLanSetNRate", H, 2, 0, nullptr},
    {151, "WLanSetNMode", H, 2, 0, nullptr},
    {152, "WLanGetNMode", H, 1, 0, nullptr},
    {153, "WLanSetWpaPskMode", H, 1, 0, nullptr},
    {154, "WLanGetTxPowerPercent", H, 2, 0, nullptr},
    {155, "(registry request)", H, 1, 1, nullptr},
    {156, "WLanVistaGetBssCount", H, 1, 0, nullptr},
    {157, "(none)", H, 1, 0, nullptr},
    {158, "(none)", H, ANY, 0, nullptr},
    {159, "(none)", E, ANY, 0, nullptr},
    {160, "WLanVistaConnect", H, 2, 1, nullptr},
    {161, "(none)", D, ANY, 0, nullptr},
    {162, "ConnectTemporaryProfile", H, 2, 0, nullptr},
    {163, "WLanVistaStartAdHoc", H, 2, 1, nullptr},
    {164, "WLanVistaGetBssCount", H, 1, 0, nullptr},
    {165, "CVistaWlanHelper::Disconnect", H, 1, 0, nullptr},
    {166, "CVistaWlanHelper::BuildProfileXml", H, 2, 1, nullptr},
}};

// The older build answers its own supplicant and packet codes and 156-158 its own way.
struct RowOverride {
  DWORD code;
  const char* function;
  signed char blocksIn;
  bool secret;
  PFN_REQUEST_HANDLER handler;
};
constexpr RowOverride kKr740dOverrides[] = {
    {124, "CloseSupplicantAdapter", ANY, 0, nullptr},
    {125, "(none)", ANY, 0, nullptr},
    {126, "(none)", ANY, 0, nullptr},
    {127, "WLanBindSupplicant", 1, 0, nullptr},
    {128, "WLanStopAuthentication", ANY, 0, nullptr},
    {129, "(none)", 1, 0, nullptr},
    {130, "WLanStartWpaPsk", 2, 1, nullptr},
    {131, "WLanStopAuthentication", 1, 0, nullptr},
    {132, "WLanGetAuthMode", 1, 0, nullptr},
    {133, "WLanSetAuthMode", 2, 0, nullptr},
    {134, "WLanSetEncryptionStatus", 2, 0, nullptr},
    {135, "WLanReloadDefaults", 1, 0, nullptr},
    {144, "WLanSendPacket", 2, 0, nullptr},
    {145, "WLanReadPacket", 2, 0, nullptr},
    {146, "WLanDisableLoopback", 1, 0, nullptr},
    {156, "WLanCheckAdapterHandle", 1, 0, nullptr},
    {157, "WLanGetNextScanResult", 1, 0, nullptr},
    {158, "(driver NDIS version)", ANY, 0, nullptr},
};

constexpr CRequestTable MakeKr740dRows() {
  CRequestTable rows = kZmtRows;
  for (const RowOverride& o : kKr740dOverrides) {
    _REQUEST_ROW& r = rows[o.code];
    r.pszFunction = o.function;
    r.answer = H;
    r.nBlocksIn = o.blocksIn;
    r.bSecretBlocks = o.secret;
    r.pfnHandler = o.handler;
  }
  return rows;
}
constexpr CRequestTable kKr740dRows = MakeKr740dRows();

// Every code once: row i is code i, so no code is missing or listed twice.
constexpr bool EveryCodeOnceInOrder(const CRequestTable& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].dwCode != i) return false;
  return true;
}
static_assert(kZmtRows.size() == 167, "codes 0-166");
static_assert(EveryCodeOnceInOrder(kZmtRows), "the current build's rows must be codes 0-166 in order");
static_assert(EveryCodeOnceInOrder(kKr740dRows), "the older build's rows must be codes 0-166 in order");

constexpr bool DroppedCodesAre(const CRequestTable& rows) {
  for (const _REQUEST_ROW& r : rows) {
    bool drop = r.dwCode == 10 || r.dwCode == 11 || r.dwCode == 161;
    if (drop != (r.answer == D)) return false;
  }
  return true;
}
static_assert(DroppedCodesAre(kZmtRows) && DroppedCodesAre(kKr740dRows), "only 10, 11 and 161 go unanswered");

constexpr bool HasOnlyEchoRows(const CRequestTable& rows, const DWORD* codes, size_t n) {
  for (const _REQUEST_ROW& r : rows) {
    bool listed = false;
    for (size_t i = 0; i < n; ++i) listed = listed || codes[i] == r.dwCode;
    if (listed != (r.answer == E)) return false;
  }
  return true;
}
constexpr DWORD kZmtEchoCodes[] = {0,   124, 125, 126, 127, 128, 129, 130, 131, 132,
                                   133, 134, 135, 144, 145, 146, 159};
constexpr DWORD kKr740dEchoCodes[] = {0, 159};
static_assert(HasOnlyEchoRows(kZmtRows, kZmtEchoCodes, sizeof(kZmtEchoCodes) / sizeof(DWORD)),
              "the current build echoes exactly the codes it has no handler for");
static_assert(HasOnlyEchoRows(kKr740dRows, kKr740dEchoCodes, sizeof(kKr740dEchoCodes) / sizeof(DWORD)),
              "the older build echoes only 0 and 159");

}  // namespace

const CRequestTable& ZmtRequestTable() { return kZmtRows; }
const CRequestTable& Kr740dRequestTable() { return kKr740dRows; }

const _REQUEST_ROW* FindRequestRow(const CRequestTable& table, DWORD code) {
  return code < table.size() ? &table[code] : nullptr;
}

// ---- a handler's view of the slots --------------------------------------------------------
std::string CRequestCall::Text(int block) const {
  DWORD length = m_slots[block].dwLength;
  if (length > kCommandSlotSize) length = kCommandSlotSize;
  const char* p = reinterpret_cast<const char*>(m_slots[block].data);
  return std::string(p, strnlen(p, length));
}

BYTE* CRequestCall::Out(int block, DWORD length) {
  if (block < 0) block = 0;
  if (block >= (int)kCommandMaxBlocks) block = kCommandMaxBlocks - 1;
  m_slots[block].dwLength = length > kCommandSlotSize ? kCommandSlotSize : length;
  if (m_slots[block].dwLength > m_outExtent[block]) m_outExtent[block] = m_slots[block].dwLength;
  if ((DWORD)block + 1 > m_outCount) m_outCount = (DWORD)block + 1;
  return m_slots[block].data;
}

void CRequestCall::OutDword(int block, DWORD value) { WriteWireDword(Out(block, 4), value); }

void CRequestCall::OutText(int block, const char* text) {
  size_t n = strnlen(text, kCommandSlotSize - 1);
  BYTE* p = Out(block, (DWORD)n + 1);
  memcpy(p, text, n);
  p[n] = 0;
}

// ---- diagnostics --------------------------------------------------------------------------
std::string DescribeCommandFrame(const CRequestTable& table, const BYTE* frame, size_t length) {
  if (length < kCommandHeaderSize) return "short frame of " + std::to_string(length) + " bytes";
  _COMMAND_HEADER h;
  memcpy(&h, frame, sizeof(h));
  const _REQUEST_ROW* row = FindRequestRow(table, h.dwCode);
  bool secret = row && row->bSecretBlocks;
  char line[160];
  snprintf(line, sizeof(line), "kind %u code %u (%s) total %u blocks %u:", h.dwKind, h.dwCode,
           row ? row->pszFunction : "unknown", h.dwTotalLength, h.dwBlockCount);
  std::string out = line;
  size_t at = kCommandHeaderSize;
  for (DWORD i = 0; i < h.dwBlockCount && i < kCommandMaxBlocks && at + 4 <= length; ++i) {
    DWORD n = ReadWireDword(frame + at);
    out += " [" + std::to_string(n);
    if (!secret) {
      out += ":";
      for (DWORD k = 0; k < n && k < 8 && at + 4 + k < length; ++k) {
        snprintf(line, sizeof(line), " %02X", frame[at + 4 + k]);
        out += line;
      }
      if (n > 8) out += " ...";
    }
    out += "]";
    at += 4 + (size_t)n;
  }
  return out;
}
