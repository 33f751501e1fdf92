// This build's request table as the services answer it: the rows of both builds side by
// side, each build's test checking its own column. Included by each build's handler tests.
#pragma once
#include <gtest/gtest.h>

#include "service/handlers/ServiceRequestTable.h"

namespace servicetest {

TEST(ServiceRequestTable, TheBuildAnswersItsCodesAsListed) {
#ifdef WLANLIB_KR740D
  const bool older = true;
#else
  const bool older = false;
#endif
  constexpr RequestAnswer H = RequestAnswer::kHandler, E = RequestAnswer::kEcho, D = RequestAnswer::kDrop;
  struct Build {
    RequestAnswer answer;
    signed char blocks;
    bool secret;
    const char* name;
  };
  struct Case {
    DWORD code;
    Build zmt, kr740d;
  } cases[] = {
      {0, {E, kBlocksAny, false, "WLanNop"}, {E, kBlocksAny, false, "WLanNop"}},
      {3, {H, kBlocksAny, false, "WLanGetVersion"}, {H, kBlocksAny, false, "WLanGetVersion"}},
      {10, {D, kBlocksAny, false, "WLanRegisterDeviceCallback"}, {D, kBlocksAny, false, "WLanRegisterDeviceCallback"}},
      {21, {H, 2, false, "WLanGetSsid"}, {H, 2, false, "WLanGetSsid"}},
      {48, {H, 1, false, "WLanGetAllowedChannels"}, {H, 1, false, "WLanGetAllowedChannels"}},
      {70, {H, 3, false, "WLanWriteDriverAdvanced"}, {H, 3, false, "WLanWriteDriverAdvanced"}},
      {92, {H, 2, true, "WLanWriteProfile"}, {H, 2, true, "WLanWriteProfile"}},
      {93, {H, kBlocksAny, false, "WLanGetNextProfileName"}, {H, kBlocksAny, false, "WLanGetNextProfileName"}},
      {124, {E, kBlocksAny, false, "(none)"}, {H, kBlocksAny, false, "CloseSupplicantAdapter"}},
      {126, {E, kBlocksAny, false, "(none)"}, {H, kBlocksAny, false, "(none)"}},
      {128, {E, kBlocksAny, false, "(none)"}, {H, kBlocksAny, false, "WLanStopAuthentication"}},
      {130, {E, kBlocksAny, false, "(none)"}, {H, 2, true, "WLanStartWpaPsk"}},
      {146, {E, kBlocksAny, false, "(none)"}, {H, 1, false, "WLanDisableLoopback"}},
      {155, {H, 1, true, "(registry request)"}, {H, 1, true, "(registry request)"}},
      {156, {H, 1, false, "WLanVistaGetBssCount"}, {H, 1, false, "WLanCheckAdapterHandle"}},
      {157, {H, 1, false, "(none)"}, {H, 1, false, "WLanGetNextScanResult"}},
      {158, {H, kBlocksAny, false, "(none)"}, {H, kBlocksAny, false, "(driver NDIS version)"}},
      {159, {E, kBlocksAny, false, "(none)"}, {E, kBlocksAny, false, "(none)"}},
      {161, {D, kBlocksAny, false, "(none)"}, {D, kBlocksAny, false, "(none)"}},
      {166, {H, 2, true, "CVistaWlanHelper::BuildProfileXml"}, {H, 2, true, "CVistaWlanHelper::BuildProfileXml"}},
  };
  const CRequestTable& table = ServiceRequestTable();
  for (const Case& c : cases) {
    const Build& want = older ? c.kr740d : c.zmt;
    const _REQUEST_ROW& row = table[c.code];
    EXPECT_EQ(want.answer, row.answer) << c.code;
    EXPECT_EQ(want.blocks, row.nBlocksIn) << c.code;
    EXPECT_EQ(want.secret, row.bSecretBlocks) << c.code;
    EXPECT_STREQ(want.name, row.pszFunction) << c.code;
  }
  EXPECT_EQ(nullptr, FindRequestRow(table, 167));
}

}  // namespace servicetest
