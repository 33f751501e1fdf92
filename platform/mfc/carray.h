// CArray, CStringArray, CPtrArray: the MFC array subset the system uses, over std::vector.
// Out-of-range reads give a default value and writes are ignored, instead of MFC's assert.
#pragma once
#include <vector>

#include "platform/mfc/cstring.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  INT_PTR GetSize() const { return (INT_PTR)m_items.size(); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_items.empty(); }
  // growBy: when the array must grow for this size, room for that many more elements too.
  void SetSize(INT_PTR size, INT_PTR growBy = -1) {
    size_t n = (size_t)(size < 0 ? 0 : size);
    if (growBy > 0 && n > m_items.capacity()) m_items.reserve(n + (size_t)growBy);
    m_items.resize(n);
  }
  void RemoveAll() { m_items.clear(); }
  TYPE GetAt(INT_PTR i) const { return InRange(i) ? m_items[(size_t)i] : TYPE(); }
  void SetAt(INT_PTR i, ARG_TYPE v) {
    if (InRange(i)) m_items[(size_t)i] = v;
  }
  TYPE& ElementAt(INT_PTR i) { return m_items.at((size_t)i); }
  const TYPE& operator[](INT_PTR i) const { return m_items.at((size_t)i); }
  TYPE& operator[](INT_PTR i) { return m_items.at((size_t)i); }
  INT_PTR Add(ARG_TYPE v) {
    m_items.push_back(v);
    return GetSize() - 1;
  }
  void SetAtGrow(INT_PTR i, ARG_TYPE v) {
    if (i < 0) return;
    if (i >= GetSize()) m_items.resize((size_t)i + 1);
    m_items[(size_t)i] = v;
  }
  void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1) {
    if (i < 0) return;
    if (i > GetSize()) m_items.resize((size_t)i);
    m_items.insert(m_items.begin() + i, (size_t)count, v);
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (!InRange(i) || count <= 0) return;
    INT_PTR end = i + count > GetSize() ? GetSize() : i + count;
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
  }
  INT_PTR Append(const CArray& other) {
    INT_PTR at = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return at;
  }
  void Copy(const CArray& other) { m_items = other.m_items; }
  TYPE* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
  const TYPE* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }

  typename std::vector<TYPE>::iterator begin() { return m_items.begin(); }
  typename std::vector<TYPE>::iterator end() { return m_items.end(); }
  typename std::vector<TYPE>::const_iterator begin() const { return m_items.begin(); }
  typename std::vector<TYPE>::const_iterator end() const { return m_items.end(); }

 private:
  bool InRange(INT_PTR i) const { return i >= 0 && i < GetSize(); }
  std::vector<TYPE> m_items;
};

class CStringArray : public CArray<CString, const char*> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
