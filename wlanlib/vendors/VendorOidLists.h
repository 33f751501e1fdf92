// Batched OID lists as the vendor classes walk them: where a node's data lives, and the
// set walk whose failures run on through the zero entries after a failed set.
#pragma once

#include "wlanlib/adapter/AdapterRecords.h"

// The node's data place: its buffer with OID_LIST_BUFFER, else its own data word (which
// holds at most 4 bytes; null for a longer length).
inline void* OidListDataPlace(_OID_LIST_ENTRY* node) {
  if (node->dwFlags & OID_LIST_BUFFER) return node->pBuffer;
  return node->dwLength <= sizeof(node->dwData) ? &node->dwData : nullptr;
}

// Sends a set for every node with a nonzero OID through set(oid, data, length) -> bool.
// A failed set flags its node; a zero entry is flagged when the set before it failed or
// the entry before it was itself such a flagged zero entry.
template <class SetFn>
void SetOidListChain(_OID_LIST_ENTRY* head, SetFn set) {
  bool previousFailed = false;
  for (_OID_LIST_ENTRY* node = head; node; node = node->pNext) {
    if (node->dwOid == 0) {
      if (previousFailed) node->dwFlags |= OID_LIST_FAILED;
      continue;
    }
    void* place = OidListDataPlace(node);
    previousFailed = !place || !set(node->dwOid, place, node->dwLength);
    if (previousFailed) node->dwFlags |= OID_LIST_FAILED;
  }
}
