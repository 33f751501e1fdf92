// The Statistics page's arithmetic, apart from its window: per-poll deltas of the adapter's
// 64-bit traffic counters, the link utilisation against the mode's nominal capacity, the
// repeat smoothing of the utilisation, and the link-rate and rate texts.
//
// The counters are 64-bit end to end; only the utilisation takes the low 32 bits of a delta.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"
#include "wlanlib/adapter/AdapterRecords.h"

// Nominal capacity of a wireless mode (1..7), 0 for any other; one percent of a capacity n
// is n x 1250 bytes per second.
int NominalCapacity(DWORD wirelessMode);

// The utilisation percent of one poll's byte delta: delta / (n x 1250), and 1 for traffic
// that is below one percent (or any traffic when the mode has no capacity).
int UtilisationOf(DWORD byteDelta, int nominalCapacity);

// "%.2f" of a poll's byte delta in Mbit (delta x 8 / 1048576).
CString MbpsText(ULONGLONG byteDelta);

// The link speed (units of 100 bit/s) as "900Kbps", "1Mbps", "5.5Mbps", "54Mbps".
CString LinkSpeedText(DWORD linkSpeed);

// Baselines and deltas of the four counters the page shows. A first poll (after
// construction or Reset) and a poll on which any counter went back (a driver restart) give
// zero deltas; every poll makes the new counters the baselines.
class CTrafficCounters {
 public:
  enum { TX_BYTES, RX_BYTES, TX_FRAMES, RX_FRAMES, COUNTERS };
  CTrafficCounters() { Reset(); }
  void Reset();
  void Update(const _TRAFFIC_STATS& stats);
  ULONGLONG Delta(int counter) const { return m_delta[counter]; }
  ULONGLONG Baseline(int counter) const { return m_base[counter]; }

 private:
  ULONGLONG m_base[COUNTERS];
  ULONGLONG m_delta[COUNTERS];
  BOOL m_bFirstPoll;
};

// The utilisation shown: after more than two polls in a row with the same value, the next
// value is raised by one (and so are the packet rates shown with it). Never reset.
class CRepeatSmoothing {
 public:
  // Whether the value of the coming poll is raised.
  BOOL IsRaised() const { return m_nRepeat > 2; }
  // The value to show for u; counts the repeats.
  int Apply(int u);

 private:
  int m_nPrevious = 0;
  int m_nRepeat = 0;
};
