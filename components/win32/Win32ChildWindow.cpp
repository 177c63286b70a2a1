#include "components/win32/Win32ChildWindow.h"

#include <utility>

#include "components/win32/Win32Dpi.h"
#include "components/win32/Win32FormPeer.h"

namespace loopchart::win32::detail {

void ChildWindow::Place() {
  if (window_ == nullptr || form_ == nullptr) return;
  const UINT dpi = form_->Dpi();
  const int left = ToPhysical(bounds_.left, dpi);
  const int top = ToPhysical(bounds_.top, dpi);
  // The far edges are scaled, not the sizes, so neighbours stay flush at any DPI.
  const int right = ToPhysical(bounds_.left + bounds_.right, dpi);
  const int bottom = ToPhysical(bounds_.top + bounds_.bottom, dpi);
  SetWindowPos(window_, nullptr, left, top, right - left, bottom - top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChildWindow::Attach(HWND window, const TControl& control, AccessibleObject::ValueText value) {
  window_ = window;
  accessible_.Attach(window, control, std::move(value));
  if (form_ == nullptr) return;
  form_->AddChild(this);
  if (window_ != nullptr && form_->Font() != nullptr) {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  }
}

void ChildWindow::Detach() {
  if (form_ != nullptr) form_->RemoveChild(this);
  // Clients that still hold the object get errors from now on, not a window being destroyed.
  accessible_.Disconnect();
  if (window_ != nullptr) {
    const HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
}

}  // namespace loopchart::win32::detail
