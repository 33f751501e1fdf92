// This service build's request table: the rows of wlanlib/api/RequestCodeList.h with the
// handlers they name.
//
// The rows and the handlers are one list, expanded for the build this library was compiled
// for (zmt or kr740d), so the table exists only once the build is known.
#pragma once

#include "service/RequestTable.h"

// The table of this build (zmt or kr740d, as this library was compiled).
const CRequestTable& ServiceRequestTable();
