// The auto-configuration engine as the host sees it: the adapter manager built over this
// program's library, opened at start, asked for its current adapter at start and at stop.
#pragma once
#include <memory>

#include "platform/base/wintypes.h"

class CAdapterManager;

class CServiceEngine {
 public:
  // Opens the adapter manager: it lists the accepted adapters and opens the first one.
  CServiceEngine();
  ~CServiceEngine();

  // Copies the current adapter's connection id (with its NUL, at most `size` bytes) and
  // returns its length with the NUL; 0 when no adapter is selected.
  DWORD GetCurrentConnectionId(char* buffer, DWORD size) const;

  CServiceEngine(const CServiceEngine&) = delete;
  CServiceEngine& operator=(const CServiceEngine&) = delete;

 private:
  std::unique_ptr<CAdapterManager> m_manager;
};
