// Where a Windows folder named in the registry lies on the host.
#pragma once
#include <string>

// Maps an absolute Windows path ("C:\Program Files\...") onto the machine's disks; false for
// a relative path, a path with "." or ".." components, or one that cannot be mapped.
bool MapUtilityPath(const std::string& windowsPath, std::string* hostPath);
