// CBroadcomAdapter: the adapter class for Broadcom drivers (chip kind 5).
//
// Overrides, in the base header's order, the CAdapter operations that Broadcom's private
// OIDs and driver registry values need; everything else is CAdapter's.
#pragma once

#include "wlanlib/adapter/Adapter.h"

class CBroadcomAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CBroadcomAdapter(DWORD osKind);
};
