#pragma once

#include "components/win32/WindowsApi.h"

namespace loopchart::win32::detail {

class Win32FormPeer;

// A control's window inside a form: placed in the form's logical pixels.
class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  HWND Handle() const { return window_; }
  // Puts the window where its logical bounds say, at the form's DPI.
  void Place();
  // The form's window is going: this window goes with it.
  void FormGone() { form_ = nullptr; }
  void WindowDestroyed() { window_ = nullptr; }

 protected:
  explicit ChildWindow(Win32FormPeer& form) : form_(&form) {}
  void Attach(HWND window);
  void Detach();

  Win32FormPeer* form_;
  HWND window_ = nullptr;
  RECT bounds_{};  // logical: left, top, width, height
};

template <class PeerBase>
class ChildPeer : public PeerBase, public ChildWindow {
 public:
  explicit ChildPeer(Win32FormPeer& form) : ChildWindow(form) {}
  ~ChildPeer() override { Detach(); }

  void SetBounds(int left, int top, int width, int height) override {
    bounds_ = {left, top, width, height};
    Place();
  }
  void SetVisible(bool visible) override {
    if (window_ != nullptr) ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
  }
  void SetTabStop(bool tab_stop) override {
    if (window_ == nullptr) return;
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE, tab_stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  void SetFocus() override {
    if (window_ != nullptr) ::SetFocus(window_);
  }
  bool HasFocus() const override { return window_ != nullptr && GetFocus() == window_; }
};

}  // namespace loopchart::win32::detail
