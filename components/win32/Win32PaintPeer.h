#pragma once

#include "components/win32/WindowsApi.h"

#include "components/Backend.h"
#include "components/win32/Win32ChildWindow.h"

namespace loopchart::win32::detail {

// A control that paints itself, in a window of its own; its accessible object has the control's
// role (a chart's is a chart), name and description.
//
// Paints double-buffered: the control draws into a bitmap kept from frame to
// frame, which is then copied to the screen in one go.
class Win32PaintPeer : public ChildPeer<backend::PaintControlPeer> {
 public:
  Win32PaintPeer(TCustomControl& control, Win32FormPeer& form);
  ~Win32PaintPeer() override;

  void Invalidate() override {
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  }
  // The window's whole picture is drawn into the back buffer at every paint; only the
  // invalidated rectangle is copied to the screen.
  void InvalidateArea(const RectF& area) override;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  // Device pixels per logical pixel: the control's window's DPI over the logical 96.
  double Scale() const;

  void Paint();
  bool EnsureBuffer(HDC screen, int width, int height);
  void ReleaseBuffer();

  TCustomControl& control_;
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  int buffer_width_ = 0;
  int buffer_height_ = 0;
};

}  // namespace loopchart::win32::detail
