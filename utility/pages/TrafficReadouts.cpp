#include "utility/pages/TrafficReadouts.h"

int NominalCapacity(DWORD wirelessMode) {
  static const int kCapacity[] = {0, 22, 30, 5, 22, 40, 90, 90};
  return wirelessMode < sizeof(kCapacity) / sizeof(kCapacity[0]) ? kCapacity[wirelessMode] : 0;
}

int UtilisationOf(DWORD byteDelta, int nominalCapacity) {
  DWORD u = nominalCapacity > 0 ? byteDelta / ((DWORD)nominalCapacity * 1250) : 0;
  if (u == 0) return byteDelta ? 1 : 0;
  return (int)u;
}

CString MbpsText(ULONGLONG byteDelta) {
  CString s;
  s.Format("%.2f", (double)byteDelta * 8 / 1048576);
  return s;
}

CString LinkSpeedText(DWORD linkSpeed) {
  CString s;
  if (linkSpeed <= 10000) {
    s.Format("%dKbps", (int)(linkSpeed / 10));
  } else {
    float m = (float)(linkSpeed * 0.0001);
    DWORD k = linkSpeed / 10000;
    // A whole number of Mbit/s may come out a hair below k in single precision: still whole.
    if (m - (float)k > 0)
      s.Format("%.1fMbps", (double)m);
    else
      s.Format("%dMbps", (int)k);
  }
  if (s == "1000Kbps") s = "1Mbps";
  return s;
}

void CTrafficCounters::Reset() {
  for (int i = 0; i < COUNTERS; ++i) m_base[i] = m_delta[i] = 0;
  m_bFirstPoll = TRUE;
}

void CTrafficCounters::Update(const _TRAFFIC_STATS& stats) {
  const ULONGLONG now[COUNTERS] = {stats.ullDirectedBytesXmit, stats.ullDirectedBytesRcv, stats.ullXmitOk,
                                   stats.ullRcvOk};
  BOOL wentBack = FALSE;
  for (int i = 0; i < COUNTERS; ++i)
    if (now[i] < m_base[i]) wentBack = TRUE;
  for (int i = 0; i < COUNTERS; ++i) {
    m_delta[i] = (m_bFirstPoll || wentBack) ? 0 : now[i] - m_base[i];
    m_base[i] = now[i];
  }
  m_bFirstPoll = FALSE;
}

int CRepeatSmoothing::Apply(int u) {
  if (IsRaised()) ++u;
  m_nRepeat = u == m_nPrevious ? m_nRepeat + 1 : 0;
  m_nPrevious = u;
  return u;
}
