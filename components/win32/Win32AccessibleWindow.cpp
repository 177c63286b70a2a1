#include "components/win32/Win32AccessibleWindow.h"

#include <utility>

#include "components/win32/Utf16.h"

namespace loopchart::win32::detail {

void AccessibleWindow::Attach(HWND window, backend::AccessibleRole role,
                              AccessibleObject::ValueText value) {
  Disconnect();
  if (window == nullptr) return;
  window_ = window;
  object_ = AccessibleObject::Create(window, role, std::move(value));
  object_->SetTexts(name_, description_);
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

void AccessibleWindow::SetTexts(std::string_view name, std::string_view description) {
  std::wstring new_name = Utf16(name);
  std::wstring new_description = Utf16(description);
  const bool first = !told_;
  const bool name_changed = new_name != name_;
  const bool description_changed = new_description != description_;
  told_ = true;
  name_ = std::move(new_name);
  description_ = std::move(new_description);
  // The object has the new texts before anyone is told: a client reads them on the event.
  if (object_ != nullptr) object_->SetTexts(name_, description_);
  if (first) return;
  if (name_changed) Announce(EVENT_OBJECT_NAMECHANGE);
  if (description_changed) Announce(EVENT_OBJECT_DESCRIPTIONCHANGE);
}

void AccessibleWindow::Announce(DWORD event) const {
  if (window_ != nullptr) NotifyWinEvent(event, window_, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleWindow::Disconnect() {
  window_ = nullptr;
  if (object_ == nullptr) return;
  AccessibleObject* const object = std::exchange(object_, nullptr);
  object->Disconnect();
  object->Release();
}

}  // namespace loopchart::win32::detail
