// CIntersilAdapter: the adapter class for Intersil drivers (chip kind 1).
//
// Overrides, in the base header's order, the CAdapter operations that Intersil's private
// OIDs and driver registry values need; everything else is CAdapter's.
#pragma once

#include "wlanlib/adapter/Adapter.h"

class CIntersilAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CIntersilAdapter(DWORD osKind);
};
