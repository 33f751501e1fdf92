// CAtherosAdapter: the adapter class for Atheros drivers (chip kind 3).
//
// Overrides, in the base header's order, the CAdapter operations that Atheros's private
// OIDs and driver registry values need; everything else is CAdapter's.
#pragma once

#include "wlanlib/adapter/Adapter.h"

class CAtherosAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CAtherosAdapter(DWORD osKind);
};
