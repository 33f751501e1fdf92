// The little of COM the system uses: IUnknown, per-thread initialisation, CoCreateInstance
// for the in-process classes the platform provides, and task memory.
//
// Interfaces are C++ abstract classes whose methods return HRESULTs, as on Windows; objects
// live until their last Release. The only creatable class is the ad hoc network manager.
#pragma once
#include "platform/base/wintypes.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL 0x17

#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

extern const IID IID_IUnknown;

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release only
};
typedef IUnknown* LPUNKNOWN;

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv);
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID p);

namespace sim {
// Whether the calling thread has initialised COM (for CoCreateInstance's check).
bool ComInitialised();
}  // namespace sim
