// A folder of service/ that the table does not list: "service/" holds only the files right
// in service/.
#pragma once
