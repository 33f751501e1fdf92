// The NdisUIO transport: Windows' user-mode protocol driver for NDIS requests.
//
// The current service sends every OID request through it. Opening an adapter starts the
// NdisUIO service, or installs it first when it is missing (only where WOW64 file-system
// redirection can be switched off), then binds the handle to one adapter by its UTF-16
// device name. Requests are synchronous: one query or set at a time per handle.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "wlanlib/adapter/AdapterRecords.h"

// The device name, control codes and request layout are NdisUIO's own (ndisuio.h).
#define NDISUIO_DISPLAY_NAME "NDIS Usermode I/O Protocol Service"

// Binds a handle to the adapter (ANSI name, at most 255 characters are used); -1
// (INVALID_HANDLE_VALUE) when NdisUIO cannot be reached or the adapter not bound.
HANDLE OpenNdisUioAdapter(const char* adapterName);
// One query or set: 0, GetLastError's code on failure, 50 for another mode.
DWORD NdisUioRequest(_OID_REQUEST* request, HANDLE handle);
// CreateFileA on the NdisUIO device.
HANDLE OpenNdisUioDevice();
// 1 when the service was started or already ran, else 0.
int StartNdisUioService();
// 1 when the service exists afterwards (created now or already there), else 0.
int InstallNdisUioService(const char* imagePath);
// "<system folder>\drivers\NdisUIO.SYS".
void NdisUioImagePath(char* path, DWORD size);

// The process's IsWow64Process entry, null when the system has none.
typedef BOOL(WINAPI* PFN_IS_WOW64_PROCESS)(HANDLE process, PBOOL wow64);
extern PFN_IS_WOW64_PROCESS g_pfnIsWow64Process;
// Process start-up initialiser of g_pfnIsWow64Process (idempotent).
void InitIsWow64Process();
