// The request list expanded into this build's table, and the checks that make a code
// without its handler a build error.
#include "service/handlers/ServiceRequestTable.h"

#include <cstddef>
#include <initializer_list>

#include "service/handlers/HandlerShapes.h"
#include "service/handlers/LibraryHandlers.h"

using namespace handlers;

namespace {

// Functions whose arguments differ from a shape's by a type only.
DWORD DriverPath(HADAPTER h, char* text, DWORD) { return WLanGetDriverPath(h, text); }
DWORD Validate(HADAPTER h) { return WLanValidateAdapter(h, 0); }
DWORD SetTxPowerQuery(HADAPTER h, DWORD value) { return WLanGetTxPowerPercent(h, value); }

// A row's `request` column: how the code is answered, and its name when it is not the
// function's. Whether a handler was named is kept apart from its address: a function's
// address is not a constant the compiler may compare with null in every build.
struct HANDLER_NAMED {
  PFN_REQUEST_HANDLER pfn;
  bool named;
};
constexpr HANDLER_NAMED Handler() { return {nullptr, false}; }
constexpr HANDLER_NAMED Handler(PFN_REQUEST_HANDLER pfn) { return {pfn, true}; }
HANDLER_NAMED Handler(std::nullptr_t) = delete;

struct REQUEST_RULE {
  const char* pszName;
  RequestAnswer answer;
  signed char nBlocksIn;
  bool bSecretBlocks;
  HANDLER_NAMED handler;
};

struct LISTED_CODE {
  DWORD dwCode;
  const char* pszFunction;  // null for a code without a flat function
  REQUEST_RULE rule;
};

constexpr signed char ANY = kBlocksAny;
constexpr bool PLAIN = false;
constexpr bool SECRET = true;

#define SERVED(blocks, secrecy, ...) \
  REQUEST_RULE { nullptr, RequestAnswer::kHandler, blocks, secrecy, Handler(__VA_ARGS__) }
#define SERVED_AS(name, blocks, secrecy, ...) \
  REQUEST_RULE { name, RequestAnswer::kHandler, blocks, secrecy, Handler(__VA_ARGS__) }
#define ECHOED \
  REQUEST_RULE { nullptr, RequestAnswer::kEcho, ANY, PLAIN, Handler() }
#define ECHOED_AS(name) \
  REQUEST_RULE { name, RequestAnswer::kEcho, ANY, PLAIN, Handler() }
#define DROPPED \
  REQUEST_RULE { nullptr, RequestAnswer::kDrop, ANY, PLAIN, Handler() }
#define DROPPED_AS(name) \
  REQUEST_RULE { name, RequestAnswer::kDrop, ANY, PLAIN, Handler() }

#define WLAN_LIB(code, Name, request, params, call) {code, #Name, request},
#define WLAN_ADAPTER(code, Name, request, params, call) {code, #Name, request},
#define WLAN_AWARE(code, Name, request, params, call) {code, #Name, request},
#define WLAN_OWN(code, Name, request, ret, params) {code, #Name, request},
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params) {code, #Name, request},
#define WLAN_FREE(code, Name, request, ret, params) {code, #Name, request},
#define WLAN_REQUEST(code, request) {code, nullptr, request},
constexpr LISTED_CODE kList[] = {
#include "wlanlib/api/RequestCodeList.h"
};
#undef SERVED
#undef SERVED_AS
#undef ECHOED
#undef ECHOED_AS
#undef DROPPED
#undef DROPPED_AS

constexpr size_t kListed = sizeof(kList) / sizeof(kList[0]);

// Row i is code i, each with a name: no code is missing or listed twice.
constexpr bool EveryCodeOnceInOrder() {
  for (size_t i = 0; i < kListed; ++i)
    if (kList[i].dwCode != i || !(kList[i].rule.pszName || kList[i].pszFunction)) return false;
  return true;
}
static_assert(kListed == kCommandCodeCount, "codes 0-166");
static_assert(EveryCodeOnceInOrder(), "the request list must give codes 0-166 once each, in order, named");

// A served code without its handler would leave the client without the answer it expects;
// an echoed or dropped one with a handler would never run it.
constexpr bool HandlersMatchAnswers() {
  for (const LISTED_CODE& c : kList)
    if ((c.rule.answer == RequestAnswer::kHandler) != c.rule.handler.named) return false;
  return true;
}
static_assert(HandlersMatchAnswers(), "every served code needs its handler, and only served codes have one");

constexpr bool AnswersAre(RequestAnswer answer, std::initializer_list<DWORD> codes) {
  for (const LISTED_CODE& c : kList) {
    bool listed = false;
    for (DWORD code : codes) listed = listed || code == c.dwCode;
    if (listed != (c.rule.answer == answer)) return false;
  }
  return true;
}
static_assert(AnswersAre(RequestAnswer::kDrop, {10, 11, 161}), "only 10, 11 and 161 go unanswered");
#ifdef WLANLIB_KR740D
static_assert(AnswersAre(RequestAnswer::kEcho, {0, 159}), "the older build echoes only 0 and 159");
#else
static_assert(AnswersAre(RequestAnswer::kEcho,
                         {0, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 144, 145, 146, 159}),
              "the current build echoes exactly the older build's own codes, 0 and 159");
#endif

constexpr CRequestTable TableOfList() {
  CRequestTable table{};
  for (size_t i = 0; i < kListed; ++i) {
    const LISTED_CODE& c = kList[i];
    table[i] = {c.dwCode,
                c.rule.pszName ? c.rule.pszName : c.pszFunction,
                c.rule.answer,
                c.rule.nBlocksIn,
                c.rule.bSecretBlocks,
                c.rule.handler.pfn};
  }
  return table;
}
constexpr CRequestTable kRows = TableOfList();

}  // namespace

const CRequestTable& ServiceRequestTable() { return kRows; }
