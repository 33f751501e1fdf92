// COM's per-thread initialisation count and CoCreateInstance over a table of the classes
// the platform provides.
#include "platform/wlan/combase.h"

#include <cstdlib>

#include "platform/wlan/adhoc.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Per-thread nesting count: each successful CoInitializeEx adds one and each CoUninitialize takes
// one off, never going below zero; CoCreateInstance works only while it is above zero.
thread_local int t_initCount = 0;
// Apartment model chosen by the first initialisation on this thread; it is compared only while the
// count is above zero.
thread_local DWORD t_model = 0;

struct ComClass {
  const CLSID* clsid;
  HRESULT (*create)(REFIID riid, void** ppv);
};
const ComClass kClasses[] = {
    {&CLSID_Dot11AdHocManager, sim::CreateDot11AdHocManager},
};

}  // namespace

bool sim::ComInitialised() { return t_initCount > 0; }

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  if (reserved) return E_INVALIDARG;
  // Only the apartment bit is kept, so any other flag bits are ignored: 0x2|0x4 gives 0x2, while
  // COINIT_MULTITHREADED (0) gives 0.
  DWORD model = coInit & COINIT_APARTMENTTHREADED;
  // A nested call must ask for the same model as the first one; if it does not, it fails without
  // being counted.
  if (t_initCount > 0 && model != t_model) return RPC_E_CHANGED_MODE;
  t_model = model;
  // S_FALSE still counts, so every successful call needs its own CoUninitialize.
  return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!sim::ComInitialised()) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  // CLSCTX_ALL includes the in-process bit (0x17 & 0x1), but CLSCTX_LOCAL_SERVER alone (0x4) does
  // not, so it gets class-not-registered.
  if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  for (const ComClass& c : kClasses)
    if (*c.clsid == clsid) return c.create(riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

// A zero-size request is rounded up to one byte, so a successful call never returns null.
LPVOID CoTaskMemAlloc(SIZE_T size) { return malloc(size ? size : 1); }
void CoTaskMemFree(LPVOID p) { free(p); }
