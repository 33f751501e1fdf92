// The auto-configuration engine: the adapter manager built over this program's library,
// opened at start (no profile is applied then), and on every adapter arrival the profile
// the driver key's "CurrentProfile" names (or the default one) pushed to the adapter.
#pragma once
#include <memory>

#include "platform/base/wintypes.h"
#include "wlanlib/adapter/TagProperty.h"

class CAdapterManager;

class CServiceEngine {
 public:
  // Opens the adapter manager: it lists the accepted adapters and opens the first one.
  CServiceEngine();
  ~CServiceEngine();

  // Copies the current adapter's connection id (with its NUL, at most `size` bytes) and
  // returns its length with the NUL; 0 when no adapter is selected.
  DWORD GetCurrentConnectionId(char* buffer, DWORD size) const;

  // After an arrival (the manager has listed and selected the adapter): loads the stored
  // profiles, picks the current one and pushes it to the adapter.
  void ApplyProfileForAdapter();
  // The profile last chosen by ApplyProfileForAdapter.
  const _TAG_PROPERTY& CurrentProfile() const;

  CServiceEngine(const CServiceEngine&) = delete;
  CServiceEngine& operator=(const CServiceEngine&) = delete;

 private:
  static int DeviceCallback(DWORD event, const char* deviceName, void* self);
  // The current build's push: no supplicant, "CurrentProfile" left as it is.
  void PushToAdapter(_TAG_PROPERTY& profile);

  std::unique_ptr<CAdapterManager> m_manager;
};
