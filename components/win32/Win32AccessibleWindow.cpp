/*
 * Keeps one reference to the accessible object made for a window, hands that object to clients
 * asking for OBJID_CLIENT and raises events for the same window. Attach drops what an earlier call
 * left before taking the new window, and after Disconnect, Answer gives nothing and Announce
 * raises nothing.
 */
#include "components/win32/Win32AccessibleWindow.h"

#include <utility>

namespace loopchart::win32::detail {

void AccessibleWindow::Attach(HWND window, const TControl& control,
                              AccessibleObject::ValueText value) {
  Disconnect();
  if (window == nullptr) return;
  window_ = window;
  object_ = AccessibleObject::Create(window, control, std::move(value));
}

std::optional<LRESULT> AccessibleWindow::Answer(WPARAM flags, LPARAM object_id) {
  // The id is a 32-bit value, however wide LPARAM is.
  if (object_ == nullptr || static_cast<LONG>(static_cast<DWORD>(object_id)) != OBJID_CLIENT) {
    return std::nullopt;
  }
  const LRESULT result =
      LresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(object_));
  if (FAILED(static_cast<HRESULT>(result))) return std::nullopt;
  return result;
}

void AccessibleWindow::TextsChanged(bool name, bool description) const {
  if (name) Announce(EVENT_OBJECT_NAMECHANGE);
  if (description) Announce(EVENT_OBJECT_DESCRIPTIONCHANGE);
}

void AccessibleWindow::Announce(DWORD event) const {
  if (window_ != nullptr) NotifyWinEvent(event, window_, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleWindow::Disconnect() {
  window_ = nullptr;
  if (object_ == nullptr) return;
  // The field is emptied before the calls out, so a call that comes back here meanwhile finds
  // nothing to release twice.
  AccessibleObject* const object = std::exchange(object_, nullptr);
  object->Disconnect();
  object->Release();
}

}  // namespace loopchart::win32::detail
