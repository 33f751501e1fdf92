// CDC: wrappers over the GDI calls; temporary wrappers for handles met in messages.
#include "platform/mfc/cdc.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
std::mutex g_lock;
std::map<HDC, std::unique_ptr<CDC>>& Temporary() {
  static auto* m = new std::map<HDC, std::unique_ptr<CDC>>();
  return *m;
}
}  // namespace

CDC::~CDC() {}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  auto& t = Temporary();
  auto it = t.find(hdc);
  if (it != t.end()) return it->second.get();
  if (t.size() > 256) t.clear();  // DC handles are short-lived; old wrappers are stale
  auto dc = std::make_unique<CDC>();
  dc->m_hDC = dc->m_hAttribDC = hdc;
  CDC* raw = dc.get();
  t[hdc] = std::move(dc);
  return raw;
}

BOOL CDC::Attach(HDC hdc) {
  if (!hdc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}
