// CRalinkAdapter: the adapter class for Ralink drivers (chip kind 4).
//
// Overrides, in the base header's order, the CAdapter operations that Ralink's private
// OIDs and driver registry values need; everything else is CAdapter's.
#pragma once

#include "wlanlib/adapter/Adapter.h"

class CRalinkAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CRalinkAdapter(DWORD osKind);
};
