// The connection wizard's network and security pages.
#pragma once
#include "utility/wizards/HiddenSsidPage.h"
#include "utility/wizards/KeyPages.h"
#include "utility/wizards/SelectNetworkPage.h"
