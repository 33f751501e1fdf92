// CMenu over the menu calls, and CFile over host files reached through the machine's
// Windows path mapping (no exceptions: Open answers FALSE, Read/Write answer counts).
#pragma once
#include <cstdio>

#include "platform/mfc/cwnd.h"
#include "platform/ui/shell/shellapi.h"

// Owns m_hMenu: the destructor destroys it, copying is deleted so two objects never destroy the
// same handle, and Detach hands ownership away.
class CMenu {
 public:
  HMENU m_hMenu = nullptr;
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  ~CMenu() { DestroyMenu(); }
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL Attach(HMENU menu) {
    // Any menu already held is destroyed first. A null handle leaves the object empty and returns
    // FALSE, which is how a failed CreateMenu shows.
    DestroyMenu();
    m_hMenu = menu;
    return menu != nullptr;
  }
  HMENU Detach() {
    // Returns the handle without destroying it, so the caller now owns it.
    HMENU m = m_hMenu;
    m_hMenu = nullptr;
    return m;
  }
  BOOL DestroyMenu() {
    // FALSE when nothing is held. The member is cleared even when ::DestroyMenu fails, so the
    // destructor never tries again.
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
  }
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) {
    // Like the other wrappers, this passes m_hMenu as it stands, so on an empty object the call
    // gets a null menu handle.
    return ::AppendMenuA(m_hMenu, flags, id, text);
  }
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) {
    return ::InsertMenuA(m_hMenu, pos, flags, id, text);
  }
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) {
    return ::ModifyMenuA(m_hMenu, pos, flags, id, text);
  }
  BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
  BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
  UINT CheckMenuItem(UINT item, UINT check) { return (UINT)::CheckMenuItem(m_hMenu, item, check); }
  UINT EnableMenuItem(UINT item, UINT enable) { return (UINT)::EnableMenuItem(m_hMenu, item, enable); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  int GetMenuString(UINT item, LPTSTR buffer, int size, UINT flags) const {
    return ::GetMenuStringA(m_hMenu, item, buffer, size, flags);
  }
  BOOL SetDefaultItem(UINT item, BOOL byPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, item, byPos); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr) {
    // The reserved argument is always 0, and a null owner is passed through as a null window.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
  }
};

// Wraps a stdio FILE*, which Close releases and the destructor closes; copying is deleted so one
// stream has one owner.
class CFile {
 public:
  // Bits 0x0003 select access, with read as 0; bits 0x00F0 select sharing; the high bits add
  // creation, no-truncation and text or binary type.
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile() { Close(); }

  // The name is a Windows path on the machine (relative: the program's folder).
  virtual BOOL Open(LPCTSTR fileName, UINT flags);
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual ULONGLONG GetLength() const;
  ULONGLONG GetPosition() const;
  // SeekToBegin discards the new position, while SeekToEnd returns it, which is the file's length.
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual void Flush();
  virtual void Close();
  // True from a successful Open until Close, since it only tests the stream pointer.
  BOOL IsOpen() const { return m_file != nullptr; }
  const CString& GetFilePath() const { return m_path; }

 private:
  FILE* m_file = nullptr;
  CString m_path;
};
