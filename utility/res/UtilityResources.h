// The utility's resources: every area's resource text, compiled into the program, filled
// into its one resource set.
#pragma once
#include "platform/ui/resources.h"

// Registers the program's own resources under its module handle.
void RegisterUtilityResources(HINSTANCE instance);
// The whole set (tests look templates and strings up in it).
void FillUtilityResources(sim::UiResourceSet* out);
