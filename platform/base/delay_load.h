// Shared libraries opened the first time a program reaches them, as a delay-loaded DLL is.
//
// The drawing and XML libraries cost a program about 1.5 MB of resident memory and the
// loader's relocations at every start, whether or not it draws or parses. The services
// reach them only on rare paths (a message box, a temporary WLAN profile), so the platform
// opens them on first use instead of naming them to the linker. A library or function that
// cannot be found is an installation fault: the program ends with a message naming it, as
// a missing library ends it at start.
//
// A user lists the functions once and calls them through the table:
//   #define XML_FUNCTIONS(F) F(xmlReadMemory) F(xmlFreeDoc)
//   struct CXmlFunctions { XML_FUNCTIONS(DELAY_LOAD_MEMBER) };
//   const CXmlFunctions& Xml() {
//     static const char* const kNames[] = {XML_FUNCTIONS(DELAY_LOAD_NAME)};
//     return DelayLoadTable<CXmlFunctions>("libxml2.so.2", kNames);
//   }
//   ... Xml().xmlFreeDoc(doc);
// A data symbol (libxml2's xmlFree) is listed the same way; its member points at it.
#pragma once
#include <cstddef>
#include <cstring>

namespace sim {

// Opens `soname` and fills slots[i] with the address of names[i]. Ends the program, naming
// what is missing, when the library or any name cannot be found.
void DelayLoadSymbols(const char* soname, const char* const* names, void** slots, size_t count);

// Whether a shared library whose file name starts with `prefix` ("libfreetype.so") is
// mapped into this process: what the tests check to see a library was not opened early.
bool SharedLibraryMapped(const char* prefix);

#define DELAY_LOAD_MEMBER(name) decltype(&::name) name;
#define DELAY_LOAD_NAME(name) #name,

// The table of `Table` (one pointer member per name, in the order of `names`), filled from
// `soname` on the first call; later calls, from any thread, return the same table.
template <class Table, size_t N>
const Table& DelayLoadTable(const char* soname, const char* const (&names)[N]) {
  static_assert(sizeof(Table) == N * sizeof(void*), "the table holds one pointer per name");
  static const Table table = [&] {
    void* slots[N];
    DelayLoadSymbols(soname, names, slots, N);
    Table t;
    memcpy(static_cast<void*>(&t), slots, sizeof t);
    return t;
  }();
  return table;
}

}  // namespace sim
