// The fuzz targets sit over both programs: they may reach the utility's parser.
#include "utility/pages/ScanBufferParser.h"
#include "service/handlers/ServiceRequestTable.h"
