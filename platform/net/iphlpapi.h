// IP Helper's adapter list (GetAdaptersInfo) from the machine's present network adapters,
// with the address and gateway an adapter holds while it is connected.
//
// The simulated driver assigns and clears the address (sim::NetSetAdapterAddress /
// NetClearAdapterAddress) as it connects and disconnects; an adapter without one lists
// "0.0.0.0", as Windows lists a disconnected adapter.
#pragma once
#include <string>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_ETHERNET 6
#define IF_TYPE_IEEE80211 71

struct IP_ADDRESS_STRING {
  char String[16];
};
typedef IP_ADDRESS_STRING IP_MASK_STRING;

struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  DWORD Context;
};
typedef IP_ADDR_STRING* PIP_ADDR_STRING;

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  PIP_ADDR_STRING CurrentIpAddress;
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  int64_t LeaseObtained;
  int64_t LeaseExpires;
};
typedef IP_ADAPTER_INFO* PIP_ADAPTER_INFO;
// The fields before the first pointer-sized one keep Windows' offsets.
WD_RECORD_OFFSET(IP_ADAPTER_INFO, AdapterName, sizeof(void*) + 4);

// ERROR_BUFFER_OVERFLOW with *size set to the size needed; ERROR_NO_DATA when no adapter
// is present; ERROR_INVALID_PARAMETER without a size.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size);

namespace sim {
// What an adapter holds while it is connected ("192.168.1.23", "192.168.1.1").
bool NetSetAdapterAddress(const std::string& connectionId, const std::string& ip, const std::string& gateway,
                          const std::string& mask = "255.255.255.0");
bool NetClearAdapterAddress(const std::string& connectionId);
// False when the adapter holds no address.
bool NetGetAdapterAddress(const std::string& connectionId, std::string* ip, std::string* gateway,
                          std::string* mask = nullptr);
// The adapter that holds an address ("192.168.1.23"); false when none does.
bool NetFindAdapterByAddress(const std::string& ip, std::string* connectionId);
}  // namespace sim
