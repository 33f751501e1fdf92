// A table of 32-bit ids for objects the system hands out as 4-byte values (adapter
// handles above all). Ids start at 1 and are never reused within a process, so a stale
// id can never name a newer object; an unknown id simply is not found.
#pragma once
#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

template <class T>
class CHandleTable {
 public:
  uint32_t Add(T value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t id = NextId();
    m_items.emplace(id, value);
    return id;
  }
  bool Lookup(uint32_t id, T* out) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_items.find(id);
    if (it == m_items.end()) return false;
    if (out) *out = it->second;
    return true;
  }
  bool Contains(uint32_t id) const { return Lookup(id, nullptr); }
  bool Remove(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.erase(id) != 0;
  }
  // The id under which value is listed, or 0.
  uint32_t Find(const T& value) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& kv : m_items)
      if (kv.second == value) return kv.first;
    return 0;
  }
  std::vector<uint32_t> Ids() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> ids;
    for (auto& kv : m_items) ids.push_back(kv.first);
    return ids;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
  }

 private:
  mutable std::mutex m_mutex;
  std::map<uint32_t, T> m_items;
  // One counter for every table of the same kind, so an id stays unique within the process
  // even when a table is replaced (a new library object must not hand out a handle that
  // an older one gave a client).
  static uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
  }
};
