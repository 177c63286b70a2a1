#pragma once

#include "components/win32/WindowsApi.h"

#include <optional>

#include "components/Backend.h"
#include "components/win32/Win32AccessibleObject.h"

namespace loopchart::win32::detail {

// The accessible object of one control's window, from the window's making to its end: given to
// clients on WM_GETOBJECT, announcing the changes of the control's texts, and disconnected from
// every client when the window or its peer goes, whichever is first.
class AccessibleWindow {
 public:
  AccessibleWindow() = default;
  ~AccessibleWindow() { Disconnect(); }
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  void Attach(HWND window, const TControl& control, AccessibleObject::ValueText value = {});
  // The answer to WM_GETOBJECT: the object for OBJID_CLIENT, nothing for any other id (the
  // window procedure lets the system answer those).
  std::optional<LRESULT> Answer(WPARAM flags, LPARAM object_id);
  // The control's name, its description or both have changed: each is announced
  // (EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE), and clients read the new texts.
  void TextsChanged(bool name, bool description) const;
  // Raises `event` for the window's client object.
  void Announce(DWORD event) const;
  void Disconnect();

 private:
  HWND window_ = nullptr;
  AccessibleObject* object_ = nullptr;
};

}  // namespace loopchart::win32::detail
