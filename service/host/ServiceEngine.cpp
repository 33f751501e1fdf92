// The engine glue: one adapter manager for the life of the service.
#include "service/host/ServiceEngine.h"

#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/api/AdapterManager.h"

CServiceEngine::CServiceEngine() : m_manager(new CAdapterManager(nullptr)) { m_manager->Open(FALSE); }

CServiceEngine::~CServiceEngine() { m_manager.reset(); }

DWORD CServiceEngine::GetCurrentConnectionId(char* buffer, DWORD size) const {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!m_manager->IsOpen()) return 0;
  const _ADAPTERINFO& current = m_manager->GetCurrentAdapter();
  SafeCopy(buffer, size, current.szConnectionId, sizeof(current.szConnectionId));
  return buffer[0] ? (DWORD)strlen(buffer) + 1 : 0;
}
