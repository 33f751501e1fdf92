// Windows paths of the service's settings mapped onto the simulated machine's disks: drive
// C: is the folder "c" under the machine root.
#include "service/PathMapping.h"

#include <cctype>

#include "platform/base/text.h"
#include "platform/machine/machine.h"

bool MapUtilityPath(const std::string& windowsPath, std::string* hostPath) {
  const std::string& p = windowsPath;
  if (p.size() < 3 || !isalpha((unsigned char)p[0]) || p[1] != ':' || (p[2] != '\\' && p[2] != '/')) return false;
  std::string out = sim::MachineRoot() + "/" + (char)tolower((unsigned char)p[0]);
  std::string part;
  for (size_t i = 3; i <= p.size(); ++i) {
    char c = i < p.size() ? p[i] : '\\';
    if (c == '\\' || c == '/') {
      if (part == "." || part == "..") return false;
      if (!part.empty()) out += "/" + AnsiToUtf8(part);
      part.clear();
    } else if ((unsigned char)c < 0x20 || c == ':') {
      return false;
    } else {
      part.push_back(c);
    }
  }
  *hostPath = out;
  return true;
}
