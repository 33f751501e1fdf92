// Writes the request target's seeds and dictionary for this build's table (a plain program,
// built once per service like the target):
//   request_seeds_<build> SEED_DIR DICTIONARY
// One valid frame per code the build serves, with the block count its row asks for and
// blocks a request of that code carries (handle number 1, a profile name, the seeded
// adapter's own record for code 8 ...), and a few sequences that use what an earlier
// request made. The dictionary holds every served code as a wire word and the names the
// handlers check.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "service/fuzz/FuzzMachine.h"
#include "service/handlers/ServiceRequestTable.h"
#include "wlanlib/api/FlatInterface.h"

namespace {

typedef std::vector<std::string> Blocks;

// Returns v's four wire bytes as WriteWireDword lays them out, so seed blocks and dictionary words
// hold the same bytes the dispatcher reads back with ReadWireDword.
std::string Word(DWORD v) {
  BYTE b[4];
  WriteWireDword(b, v);
  return std::string((const char*)b, 4);
}
// Keeps the terminating NUL, so the block length counts it: Text("Home") is a 5-byte block.
std::string Text(const char* s) { return std::string(s, strlen(s) + 1); }
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Holds the same text as ZMT_PRODUCT_KEY; it fills the key field of the registry request and goes
// into the dictionary.
const char kProductKey[] = "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";
const DWORD kHandle = 1;  // the adapter open before the input (FuzzMachine.h)
// The number Dispatch gives the first handle that code 8 answers during an input; it maps to a
// handle only after such an open succeeded, otherwise the number is passed on unchanged.
const DWORD kOpenedHandle = 2;

// Returns a zeroed _TAG_PROPERTY with only the head's profile name set; copying at most size-1
// bytes keeps the last byte zero, so a long name is cut but stays terminated.
std::string Profile(const char* name) {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  strncpy(profile.Head.szProfileName, name, sizeof(profile.Head.szProfileName) - 1);
  return std::string((const char*)&profile, sizeof(profile));
}

// Lays out 792 bytes: key text at 0, value name at 260, data with its NUL at 520, then three
// words: type, data length and operation. For "written" the length word is 8. The key and value
// fields end on the zero fill.
std::string RegistryRequest(const char* value, const char* data, DWORD operation) {
  std::string r(792, '\0');
  memcpy(&r[0], kProductKey, strlen(kProductKey));
  memcpy(&r[260], value, strlen(value));
  memcpy(&r[520], data, strlen(data) + 1);
  memcpy(&r[780], Word(REG_SZ).data(), 4);
  memcpy(&r[784], Word((DWORD)strlen(data) + 1).data(), 4);
  memcpy(&r[788], Word(operation).data(), 4);
  return r;
}

// Five words: oid, length, data and two zero words.
std::string OidNode(DWORD oid, DWORD length, DWORD data) {
  return Word(oid) + Word(length) + Word(data) + Word(0) + Word(0);
}

// The blocks of a request of `code` as a client would send it.
Blocks SeedBlocks(const _REQUEST_ROW& row, const std::string& adapter) {
  const std::string h = Word(kHandle);
  switch (row.dwCode) {
    case 6:
    case 7: return {Zeros(sizeof(_DRIVER_TABLE_ENTRY)), Word(0)};
    case 8: return {adapter};
    case 12:
    case 13: return {Text("KORVANE KR740D")};
    case 22: return {h, Text("HomeNet")};
    case 82: return {h, Text("CurrentProfile")};
    case 83: return {h, Text("Home")};
    case 84: return {h, Text("Home"), Text("1")};
    case 88: return {Text("Home"), Text("Office")};
    case 89:
    case 91: return {Text("Home")};
    case 92: return {Text("Home"), Profile("Home")};
    case 94: return {Text("Home"), Word(5)};
    case 96: return {Word(1)};
    case 105:
    case 166: return {h, Profile("Home")};
    case 109: return {h, Text("Tcpip")};
    // (DWORD)-60 wraps to 0xFFFFFFC4.
    case 121: return {h, Word((DWORD)-60), Word(4)};
    case 137:
    case 139: return {Text("NdisUIO")};
    case 138: return {Text("WZCSVC")};
    case 141: return {h, OidNode(0x0D010116, 4, 1)};  // the power mode
    case 142: return {h, Word(0x00010110), Word(2)};  // the driver's version
    case 155: return {RegistryRequest("Note", "written", 1)};
    case 160: return {Word(0), Zeros(100)};
    case 163: return {Word(0), Zeros(168)};
  }
  // Any other code gets generic blocks: block 0 is handle number 1 for a handle row, else 260;
  // block 1 is 16384 and later blocks 4. A kBlocksAny row gets two blocks, and a non-handle row of
  // three gives {260, 16384, 4}.
  bool handle = fuzzing::TakesHandle(row.dwCode);
  int count = row.nBlocksIn == kBlocksAny ? 2 : row.nBlocksIn;
  Blocks blocks;
  for (int i = 0; i < count; ++i) blocks.push_back(i == 0 ? (handle ? h : Word(260)) : Word(i == 1 ? 16384 : 4));
  return blocks;
}

// Copied into a string so frames concatenate into one stream, which the target's reader cuts back
// into frames.
std::string Frame(DWORD code, const Blocks& blocks) {
  std::vector<BYTE> f = BuildFrame(kCommandKindRequest, code, blocks);
  return std::string((const char*)f.data(), f.size());
}

// fclose is checked as well as fwrite, since buffered bytes can fail only when flushed at close.
bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// Escapes every byte as \xNN, so NULs and quotes survive in a libFuzzer dictionary line;
// Text("Home") becomes "\x48\x6F\x6D\x65\x00". hex fits the four characters and their terminator.
std::string DictionaryEntry(const std::string& name, const std::string& bytes) {
  std::string line = name + "=\"";
  char hex[8];
  for (unsigned char c : bytes) {
    snprintf(hex, sizeof(hex), "\\x%02X", c);
    line += hex;
  }
  return line + "\"\n";
}

// The seeded adapter's record as code 4 answers it.
bool SeededAdapter(fuzzing::CFuzzMachine& machine, std::string* record) {
  CCommandDispatcher dispatcher(ServiceRequestTable());
  machine.Reset();
  std::string frame = Frame(4, {});
  const BYTE* reply;
  size_t n = machine.Dispatch(dispatcher, (const BYTE*)frame.data(), frame.size(), &reply);
  const size_t at = kCommandHeaderSize + 8;
  if (n < at + 4 + sizeof(_ADAPTERINFO) || ReadWireDword(reply + kCommandHeaderSize + 4) != 0) return false;
  record->assign((const char*)reply + at + 4, sizeof(_ADAPTERINFO));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exits 2 on wrong usage, 1 when seeding or any write fails.
  if (argc != 3) {
    fprintf(stderr, "usage: %s SEED_DIR DICTIONARY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  fuzzing::CFuzzMachine machine;
  std::string adapter;
  if (!machine.Start() || !SeededAdapter(machine, &adapter)) {
    fprintf(stderr, "%s: no seeded adapter to take the open request from\n", argv[0]);
    return 1;
  }

  std::string dictionary = DictionaryEntry("magic", Word(WD_COMMAND_MAGIC));
  int written = 0;
  // Only rows a handler answers get a seed, named like code-008, and their code joins the
  // dictionary as a wire word.
  for (const _REQUEST_ROW& row : ServiceRequestTable()) {
    if (row.answer != RequestAnswer::kHandler) continue;
    char name[32];
    snprintf(name, sizeof(name), "code-%03u", (unsigned)row.dwCode);
    if (!WriteFile(dir + "/" + name, Frame(row.dwCode, SeedBlocks(row, adapter)))) {
      perror(name);
      return 1;
    }
    dictionary += DictionaryEntry(name, Word(row.dwCode));
    ++written;
  }

  // Each sequence runs as one input, in order and within the target's 16 frames (the longest has
  // 8). In open-use-close the frames after code 8 name number 2, the handle that open answered,
  // then number 1 again.
  const std::string h = Word(kHandle), opened = Word(kOpenedHandle);
  struct Sequence {
    const char* name;
    std::string frames;
  } sequences[] = {
      {"profiles", Frame(92, {Text("Home"), Profile("Home")}) + Frame(92, {Text("Office"), Profile("Office")}) +
                       Frame(77, {}) + Frame(78, {Word(260)}) + Frame(79, {Word(260)}) + Frame(91, {Text("Office")}) +
                       Frame(88, {Text("Office"), Text("Work")}) + Frame(89, {Text("Home")})},
      {"open-use-close", Frame(8, {adapter}) + Frame(21, {opened, Word(16384)}) + Frame(9, {opened}) + Frame(9, {h}) +
                             Frame(21, {h, Word(16384)})},
      {"scan",
       Frame(60, {h}) + Frame(62, {h, Word(16384)}) + Frame(63, {h, Word(16384)}) + Frame(157, {h}) + Frame(157, {h})},
      {"library-close-open", Frame(2, {}) + Frame(3, {}) + Frame(1, {}) + Frame(4, {}) + Frame(8, {adapter})},
      {"profile-root", Frame(111, {h}) + Frame(92, {Text("Home"), Profile("Home")}) + Frame(81, {h}) +
                           Frame(83, {h, Text("Home")}) + Frame(105, {h, Profile("Home")})},
  };
  for (const Sequence& s : sequences)
    if (!WriteFile(dir + "/" + s.name, s.frames)) {
      perror(s.name);
      return 1;
    }

  const char* words[][2] = {
      {"ndisuio", "NdisUIO"},       {"wzcsvc", "WZCSVC"},          {"wlansvc", "Debug_Wlansvc"},
      {"profile", "Home"},          {"current", "CurrentProfile"}, {"utility_path", "UtilityPath"},
      {"product_key", kProductKey},
  };
  // Each word keeps its NUL, as Text blocks carry it.
  for (auto& w : words) dictionary += DictionaryEntry(w[0], Text(w[1]));
  dictionary += DictionaryEntry("slot_size", Word(kCommandSlotSize));
  // Handle numbers 1 to 3; 3 maps to a handle only after two successful opens in one input.
  for (DWORD n = 1; n <= 3; ++n) dictionary += DictionaryEntry("handle_" + std::to_string(n), Word(n));
  if (!WriteFile(argv[2], dictionary)) {
    perror(argv[2]);
    return 1;
  }
  // Counts the sequences from the array size, so adding one needs no other change.
  printf("%d request seeds and %zu sequences in %s\n", written, sizeof(sequences) / sizeof(sequences[0]), argv[1]);
  return 0;
}
