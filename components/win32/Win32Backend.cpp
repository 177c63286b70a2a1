#include "components/win32/Win32Backend.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "components/Application.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/TrackBar.h"
#include "components/win32/GdiPlusCanvas.h"
#include "components/win32/Utf16.h"

namespace loopchart::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"LoopchartForm";
constexpr wchar_t kPaintClass[] = L"LoopchartPaintControl";
constexpr wchar_t kHostClass[] = L"LoopchartHost";
// The property that ties a trackbar's window to its peer.
constexpr wchar_t kPeerProperty[] = L"LoopchartPeer";
constexpr UINT kRunPosted = WM_APP + 1;
constexpr UINT kLogicalDpi = USER_DEFAULT_SCREEN_DPI;
constexpr UINT_PTR kTrackBarSubclass = 1;

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

// ---- DPI: the functions of Windows 10, where they exist ----

template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) {
  const HMODULE library = GetModuleHandleW(module);
  if (library == nullptr) return nullptr;
  // Through void(*)(): the one function-pointer cast the language lets pass unremarked.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi =
      SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  UINT dpi = 0;
  if (get_dpi != nullptr && window != nullptr) dpi = get_dpi(window);
  if (dpi == 0) {
    const HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi != 0 ? dpi : kLogicalDpi;
}

RECT WindowRectForClient(int width, int height, DWORD style, DWORD ex_style, UINT dpi) {
  using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust =
      SystemFunction<AdjustFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rect{0, 0, width, height};
  if (adjust != nullptr) {
    adjust(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return rect;
}

int ToPhysical(int logical, UINT dpi) {
  return MulDiv(logical, static_cast<int>(dpi), kLogicalDpi);
}
int ToLogical(int physical, UINT dpi) {
  return MulDiv(physical, kLogicalDpi, static_cast<int>(dpi));
}

COLORREF ToColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

// ---- child windows ----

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

// ---- forms ----

class Win32FormPeer : public backend::FormPeer {
 public:
  static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  static constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

  explicit Win32FormPeer(TForm& form) : form_(form) {
    window_ =
        CreateWindowExW(kExStyle, kFormClass, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ModuleInstance(), this);
    dpi_ = WindowDpi(window_);
  }
  ~Win32FormPeer() override {
    for (ChildWindow* child : children_) child->FormGone();
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
    if (brush_ != nullptr) DeleteObject(brush_);
    if (font_ != nullptr) DeleteObject(font_);
  }

  // A form appears through Show alone, once its size and settings are in place.
  void SetBounds(int, int, int, int) override {}
  void SetVisible(bool) override {}
  // A window is never a stop of its own tab chain.
  void SetTabStop(bool) override {}
  void SetFocus() override {
    if (window_ != nullptr) ::SetFocus(window_);
  }
  bool HasFocus() const override { return window_ != nullptr && GetFocus() == window_; }

  void SetCaption(std::string_view caption) override {
    if (window_ != nullptr) SetWindowTextW(window_, Utf16(caption).c_str());
  }
  void SetClientSize(int width, int height) override {
    client_width_ = width;
    client_height_ = height;
    sized_ = true;
    ApplyClientSize();
  }
  void SetColour(Rgb colour) override {
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = CreateSolidBrush(ToColorRef(colour));
    if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
  }
  void SetFont(const FontSpec& font) override {
    font_spec_ = font;
    MakeFont();
  }
  void SetTabOrder(std::span<backend::ControlPeer* const> order) override {
    tab_order_.clear();
    for (backend::ControlPeer* peer : order) {
      if (auto* child = dynamic_cast<ChildWindow*>(peer)) tab_order_.push_back(child);
    }
  }
  void Show() override {
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    if (!IsChild(window_, GetFocus())) FocusRemembered();
  }
  void Hide() override {
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
  }

  HWND Handle() const { return window_; }
  UINT Dpi() const { return dpi_; }
  HFONT Font() const { return font_; }
  void AddChild(ChildWindow* child) { children_.push_back(child); }
  void RemoveChild(ChildWindow* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    tab_order_.erase(std::remove(tab_order_.begin(), tab_order_.end(), child), tab_order_.end());
  }

  // Moves the focus to the next (or previous) window of the tab order that can take it.
  void MoveFocus(bool backwards) {
    std::vector<HWND> stops;
    for (ChildWindow* child : tab_order_) {
      const HWND window = child->Handle();
      if (window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window)) {
        stops.push_back(window);
      }
    }
    if (stops.empty()) return;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto current = std::find(stops.begin(), stops.end(), GetFocus()) - stops.begin();
    std::ptrdiff_t next = 0;
    if (current == count) {
      next = backwards ? count - 1 : 0;
    } else {
      next = (current + (backwards ? count - 1 : 1)) % count;
    }
    ::SetFocus(stops[static_cast<std::size_t>(next)]);
  }

  static Win32FormPeer* Of(HWND window) {
    wchar_t name[32] = {};
    if (window == nullptr || GetClassNameW(window, name, 32) == 0 ||
        std::wstring_view(name) != kFormClass) {
      return nullptr;
    }
    return reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

  void ApplyClientSize() {
    if (window_ == nullptr) return;
    const RECT frame = WindowRectForClient(
        ToPhysical(client_width_, dpi_), ToPhysical(client_height_, dpi_), kStyle, kExStyle, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void MakeFont() {
    if (font_ != nullptr) DeleteObject(font_);
    font_ = CreateFontW(-ToPhysical(std::max(1, font_spec_.pixel_size), dpi_), 0, 0, 0,
                        font_spec_.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        static_cast<DWORD>(TFontCharset::DEFAULT_CHARSET), OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        Utf16(font_spec_.name).c_str());
    for (ChildWindow* child : children_) {
      if (child->Handle() != nullptr)
        SendMessageW(child->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
  }

  // The focus goes back where it was when the window was last deactivated, or
  // to the first stop of the tab order.
  void FocusRemembered() {
    if (remembered_focus_ != nullptr && IsWindow(remembered_focus_) &&
        IsChild(window_, remembered_focus_)) {
      ::SetFocus(remembered_focus_);
      return;
    }
    MoveFocus(false);
  }

  TForm& form_;
  HWND window_ = nullptr;
  UINT dpi_ = kLogicalDpi;
  int client_width_ = 0;  // logical
  int client_height_ = 0;
  bool sized_ = false;
  HBRUSH brush_ = nullptr;
  HFONT font_ = nullptr;
  FontSpec font_spec_;
  HWND remembered_focus_ = nullptr;
  std::vector<ChildWindow*> children_;
  std::vector<ChildWindow*> tab_order_;
};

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

void ChildWindow::Attach(HWND window) {
  window_ = window;
  if (form_ == nullptr) return;
  form_->AddChild(this);
  if (window_ != nullptr && form_->Font() != nullptr) {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  }
}

void ChildWindow::Detach() {
  if (form_ != nullptr) form_->RemoveChild(this);
  if (window_ != nullptr) {
    const HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
}

// ---- trackbars ----

class Win32TrackBarPeer : public ChildPeer<backend::TrackBarPeer> {
 public:
  Win32TrackBarPeer(TTrackBar& trackbar, Win32FormPeer& form)
      : ChildPeer(form), trackbar_(trackbar) {
    const HWND window = CreateWindowExW(
        0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | TBS_TOOLTIPS,
        0, 0, 0, 0, form.Handle(), nullptr, ModuleInstance(), nullptr);
    if (window == nullptr) return;
    SetPropW(window, kPeerProperty, static_cast<ChildWindow*>(this));
    SetWindowSubclass(window, SubclassProc, kTrackBarSubclass, 0);
    tooltip_ = reinterpret_cast<HWND>(SendMessageW(window, TBM_GETTOOLTIPS, 0, 0));
    Attach(window);
  }
  ~Win32TrackBarPeer() override {
    if (window_ != nullptr) {
      RemoveWindowSubclass(window_, SubclassProc, kTrackBarSubclass);
      RemovePropW(window_, kPeerProperty);
    }
  }

  void Sync(const TTrackBar& trackbar) override {
    if (window_ == nullptr) return;
    // Styles first: the ticks are laid out when the range is set.
    LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE) &
                     ~static_cast<LONG_PTR>(TBS_VERT | TBS_TOP | TBS_BOTH | TBS_NOTICKS);
    const bool vertical = trackbar.Orientation() == TTrackBarOrientation::trVertical;
    if (vertical) style |= TBS_VERT;
    if (trackbar.TickStyle() == TTickStyle::tsNone) {
      style |= TBS_NOTICKS;
    } else if (trackbar.TickMarks() == TTickMark::tmTopLeft) {
      style |= TBS_TOP;
    } else if (trackbar.TickMarks() == TTickMark::tmBoth) {
      style |= TBS_BOTH;
    }
    SetWindowLongPtrW(window_, GWL_STYLE, style);
    // None of these messages notifies: a position set from code fires no event.
    SendMessageW(window_, TBM_SETRANGEMIN, FALSE, trackbar.Min());
    SendMessageW(window_, TBM_SETRANGEMAX, FALSE, trackbar.Max());
    SendMessageW(window_, TBM_SETPAGESIZE, 0, trackbar.PageSize());
    SendMessageW(window_, TBM_SETLINESIZE, 0, trackbar.LineSize());
    SendMessageW(window_, TBM_SETTICFREQ, static_cast<WPARAM>(std::max(1, trackbar.Frequency())),
                 0);
    SendMessageW(window_, TBM_SETPOS, TRUE, trackbar.Position());
    const TPositionToolTip where = trackbar.PositionToolTip();
    SendMessageW(window_, TBM_SETTOOLTIPS,
                 reinterpret_cast<WPARAM>(where == TPositionToolTip::ptNone ? nullptr : tooltip_),
                 0);
    int side = TBTS_BOTTOM;
    switch (where) {
      case TPositionToolTip::ptTop: side = TBTS_TOP; break;
      case TPositionToolTip::ptLeft: side = TBTS_LEFT; break;
      case TPositionToolTip::ptRight: side = TBTS_RIGHT; break;
      case TPositionToolTip::ptBottom:
      case TPositionToolTip::ptNone: side = TBTS_BOTTOM; break;
    }
    SendMessageW(window_, TBM_SETTIPSIDE, static_cast<WPARAM>(side), 0);
    InvalidateRect(window_, nullptr, TRUE);
  }

  // The trackbar sent WM_HSCROLL or WM_VSCROLL: every notification code is
  // one change event, at the position the trackbar has now.
  void Notified() {
    const auto position = static_cast<int>(SendMessageW(window_, TBM_GETPOS, 0, 0));
    RunHandlersSafely([&] { trackbar_.PeerNotified(position); });
  }

  static Win32TrackBarPeer* Of(HWND window) {
    auto* child = static_cast<ChildWindow*>(GetPropW(window, kPeerProperty));
    return dynamic_cast<Win32TrackBarPeer*>(child);
  }

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR) noexcept {
    switch (message) {
      case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
        if (Win32TrackBarPeer* peer = Of(window)) {
          RunHandlersSafely([&] { peer->trackbar_.PeerFocusEntered(); });
        }
        return result;
      }
      case WM_NCDESTROY:
        if (Win32TrackBarPeer* peer = Of(window)) peer->WindowDestroyed();
        RemovePropW(window, kPeerProperty);
        RemoveWindowSubclass(window, SubclassProc, kTrackBarSubclass);
        break;
      default: break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  TTrackBar& trackbar_;
  HWND tooltip_ = nullptr;
};

// ---- controls that paint themselves ----

// Paints double-buffered: the control draws into a bitmap kept from frame to
// frame, which is then copied to the screen in one go.
class Win32PaintPeer : public ChildPeer<backend::PaintControlPeer> {
 public:
  Win32PaintPeer(TCustomControl& control, Win32FormPeer& form)
      : ChildPeer(form), control_(control) {
    EnsureGdiPlus();
    const HWND window = CreateWindowExW(0, kPaintClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0,
                                        0, 0, 0, form.Handle(), nullptr, ModuleInstance(), this);
    Attach(window);
  }
  ~Win32PaintPeer() override {
    if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ReleaseBuffer();
  }

  void Invalidate() override {
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  }
  // The window's whole picture is drawn into the back buffer at every paint; only the
  // invalidated rectangle is copied to the screen.
  void InvalidateArea(const RectF& area) override {
    if (window_ == nullptr) return;
    const double scale = Scale();
    const RECT rect{static_cast<LONG>(std::floor(area.left * scale)),
                    static_cast<LONG>(std::floor(area.top * scale)),
                    static_cast<LONG>(std::ceil(area.right * scale)),
                    static_cast<LONG>(std::ceil(area.bottom * scale))};
    InvalidateRect(window_, &rect, FALSE);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  // Device pixels per logical pixel: the control's window's DPI over the logical 96.
  double Scale() const {
    return static_cast<double>(form_ != nullptr ? form_->Dpi() : kLogicalDpi) / kLogicalDpi;
  }

  void Paint() {
    PAINTSTRUCT paint;
    const HDC screen = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    if (client.right > 0 && client.bottom > 0 &&
        EnsureBuffer(screen, client.right, client.bottom)) {
      const double scale = Scale();
      RunHandlersSafely([&] {
        Gdiplus::Graphics graphics(buffer_dc_);
        GdiPlusCanvas canvas(graphics, scale);
        control_.PeerPaint(canvas, {client.right / scale, client.bottom / scale});
      });
      BitBlt(screen, paint.rcPaint.left, paint.rcPaint.top,
             paint.rcPaint.right - paint.rcPaint.left, paint.rcPaint.bottom - paint.rcPaint.top,
             buffer_dc_, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    }
    EndPaint(window_, &paint);
  }

  bool EnsureBuffer(HDC screen, int width, int height) {
    if (buffer_ != nullptr && width == buffer_width_ && height == buffer_height_) return true;
    ReleaseBuffer();
    buffer_dc_ = CreateCompatibleDC(screen);
    buffer_ = CreateCompatibleBitmap(screen, width, height);
    if (buffer_dc_ == nullptr || buffer_ == nullptr) {
      ReleaseBuffer();
      return false;
    }
    previous_bitmap_ = SelectObject(buffer_dc_, buffer_);
    buffer_width_ = width;
    buffer_height_ = height;
    return true;
  }

  void ReleaseBuffer() {
    if (buffer_dc_ != nullptr) {
      if (previous_bitmap_ != nullptr) SelectObject(buffer_dc_, previous_bitmap_);
      DeleteDC(buffer_dc_);
    }
    if (buffer_ != nullptr) DeleteObject(buffer_);
    buffer_dc_ = nullptr;
    buffer_ = nullptr;
    previous_bitmap_ = nullptr;
    buffer_width_ = buffer_height_ = 0;
  }

  TCustomControl& control_;
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  int buffer_width_ = 0;
  int buffer_height_ = 0;
};

LRESULT CALLBACK Win32PaintPeer::Proc(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* peer = reinterpret_cast<Win32PaintPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (peer == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: peer->Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A press gives the control the focus, as a tab stop or not.
      ::SetFocus(window);
      return 0;
    case WM_SETFOCUS:
      // OnEnter runs inside the focus change: a handler that passes the focus
      // on completes before the next input is read, so no key is lost.
      RunHandlersSafely([&] { peer->control_.PeerFocusEntered(); });
      return 0;
    case WM_NCDESTROY:
      peer->WindowDestroyed();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// ---- the form's window procedure ----

LRESULT CALLBACK Win32FormPeer::Proc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* peer = static_cast<Win32FormPeer*>(create->lpCreateParams);
    peer->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (peer == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    peer->window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  try {
    return peer->Handle(message, wparam, lparam);
  } catch (...) {
    // The backend's own failures (no memory for a font's name) are reported like a handler's.
    Application->HandleException(std::current_exception());
    return 0;
  }
}

LRESULT Win32FormPeer::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // The form decides: closing the main form ends the loop.
      RunHandlersSafely([&] { form_.PeerCloseRequested(); });
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // The session ends: the program closes as by the close button.
      if (wparam != FALSE) RunHandlersSafely([&] { form_.PeerCloseRequested(); });
      return 0;
    case WM_SIZE:
      // The sizes the window has before the form gives it its own are not the form's.
      if (sized_ && wparam != SIZE_MINIMIZED) {
        const int width = ToLogical(LOWORD(lparam), dpi_);
        const int height = ToLogical(HIWORD(lparam), dpi_);
        RunHandlersSafely([&] { form_.PeerClientResized(width, height); });
      }
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wparam);
      MakeFont();
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      for (ChildWindow* child : children_) child->Place();
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) remembered_focus_ = focus;
      } else if (HIWORD(wparam) == 0) {  // not minimised
        FocusRemembered();
      }
      return 0;
    case WM_SETFOCUS: FocusRemembered(); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Win32TrackBarPeer* trackbar = Win32TrackBarPeer::Of(reinterpret_cast<HWND>(lparam))) {
        trackbar->Notified();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (brush_ != nullptr) {
        RECT client;
        GetClientRect(window_, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, brush_);
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
      // The trackbar's background is the form's colour.
      if (brush_ != nullptr) return reinterpret_cast<LRESULT>(brush_);
      break;
    default: break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

// ---- timers ----

class Win32TimerPeer : public backend::TimerPeer {
 public:
  explicit Win32TimerPeer(TTimer& timer) : timer_(timer) {}
  ~Win32TimerPeer() override { Stop(); }

  // WM_TIMER is made up when the queue is empty and a tick is due, never
  // queued: ticks missed while the loop was busy do not pile up.
  void Start(int interval_ms) override {
    Win32Backend& backend = Win32Backend::Instance();
    const auto interval = std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(interval_ms));
    SetTimer(backend.HostWindow(), Id(), interval, nullptr);
    backend.TimerStarted(this);
  }
  void Stop() override {
    Win32Backend& backend = Win32Backend::Instance();
    if (!backend.TimerAlive(this)) return;
    KillTimer(backend.HostWindow(), Id());
    backend.TimerStopped(this);
  }
  void Tick() {
    RunHandlersSafely([&] { timer_.PeerTick(); });
  }

 private:
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
  TTimer& timer_;
};

void EnsureWindowClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  HICON icon = static_cast<HICON>(
      LoadImageW(ModuleInstance(), L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  HICON small_icon = static_cast<HICON>(LoadImageW(ModuleInstance(), L"MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (icon == nullptr) icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION

  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = Win32FormPeer::Proc;
  form.hInstance = ModuleInstance();
  form.hIcon = icon;
  form.hIconSm = small_icon;
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW paint{};
  paint.cbSize = sizeof(paint);
  paint.style = CS_HREDRAW | CS_VREDRAW;
  paint.lpfnWndProc = Win32PaintPeer::Proc;
  paint.hInstance = ModuleInstance();
  paint.hCursor = form.hCursor;
  paint.lpszClassName = kPaintClass;
  RegisterClassExW(&paint);

  WNDCLASSEXW host{};
  host.cbSize = sizeof(host);
  host.lpfnWndProc = Win32Backend::HostProc;
  host.hInstance = ModuleInstance();
  host.lpszClassName = kHostClass;
  RegisterClassExW(&host);
}

Win32FormPeer& FormOf(backend::FormPeer& parent) { return static_cast<Win32FormPeer&>(parent); }

}  // namespace

Win32Backend& Win32Backend::Instance() {
  // Never destroyed: the application object's destructor still needs it after main returns.
  static Win32Backend* const backend = new Win32Backend;
  return *backend;
}

Win32Backend::~Win32Backend() = default;

void Win32Backend::Initialize(std::string_view, std::string_view, std::string_view,
                              std::span<const IconImage>) {
  // The icon is the executable's MAINICON resource; the title is the message boxes'.
  EnsureWindowClasses();
  EnsureGdiPlus();
  HostWindow();
}

std::unique_ptr<backend::FormPeer> Win32Backend::CreateFormPeer(TForm& form) {
  EnsureWindowClasses();
  return std::make_unique<Win32FormPeer>(form);
}

std::unique_ptr<backend::TrackBarPeer> Win32Backend::CreateTrackBarPeer(TTrackBar& trackbar,
                                                                        backend::FormPeer& parent) {
  return std::make_unique<Win32TrackBarPeer>(trackbar, FormOf(parent));
}

std::unique_ptr<backend::PaintControlPeer> Win32Backend::CreatePaintControlPeer(
    TCustomControl& control, backend::FormPeer& parent) {
  return std::make_unique<Win32PaintPeer>(control, FormOf(parent));
}

std::unique_ptr<backend::TimerPeer> Win32Backend::CreateTimerPeer(TTimer& timer) {
  return std::make_unique<Win32TimerPeer>(timer);
}

void Win32Backend::Shutdown() {
  if (host_ != nullptr) {
    for (void* timer : timers_) KillTimer(host_, reinterpret_cast<UINT_PTR>(timer));
    timers_.clear();
    DestroyWindow(host_);
    host_ = nullptr;
  }
  posted_.clear();
  ShutdownGdiPlus();
}

HWND Win32Backend::HostWindow() {
  if (host_ == nullptr) {
    EnsureWindowClasses();
    host_ = CreateWindowExW(0, kHostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            ModuleInstance(), nullptr);
  }
  return host_;
}

void Win32Backend::TimerStarted(void* timer) {
  if (!TimerAlive(timer)) timers_.push_back(timer);
}

void Win32Backend::TimerStopped(void* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

bool Win32Backend::TimerAlive(void* timer) const {
  return std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
}

LRESULT CALLBACK Win32Backend::HostProc(HWND window, UINT message, WPARAM wparam,
                                        LPARAM lparam) noexcept {
  Win32Backend& backend = Instance();
  switch (message) {
    case kRunPosted: backend.RunOnePosted(); return 0;
    case WM_TIMER: {
      // A tick already queued when its timer stopped is dropped.
      void* timer = reinterpret_cast<void*>(wparam);
      if (backend.TimerAlive(timer)) static_cast<Win32TimerPeer*>(timer)->Tick();
      return 0;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

void Win32Backend::RunOnePosted() {
  if (posted_.empty()) return;
  std::function<void()> work = std::move(posted_.front());
  posted_.pop_front();
  RunHandlersSafely(work);
}

bool Win32Backend::MoveFocusByTab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
    return false;
  }
  Win32FormPeer* form = Win32FormPeer::Of(GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr) return false;
  const auto wants =
      SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
  if ((wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) return false;
  form->MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) != 0);
  return true;
}

void Win32Backend::RunLoop() {
  ++loop_depth_;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (MoveFocusByTab(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  --loop_depth_;
}

void Win32Backend::Quit() {
  if (loop_depth_ > 0) PostQuitMessage(0);
}

void Win32Backend::ProcessEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop that is running ends on it.
      if (loop_depth_ > 0) PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (MoveFocusByTab(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Backend::Post(std::function<void()> work) {
  posted_.push_back(std::move(work));
  PostMessageW(HostWindow(), kRunPosted, 0, 0);
}

void Win32Backend::ShowErrorMessage(std::string_view title, std::string_view message) {
  MessageBoxW(nullptr, Utf16(message).c_str(), Utf16(title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

Rgb Win32Backend::SystemColour(SystemColorIndex index) const {
  // The colour indexes are the system's own (COLOR_BTNFACE is 15, and so on).
  const COLORREF colour = GetSysColor(static_cast<int>(index));
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255};
}

HWND WindowOf(const TControl& control) {
  backend::ControlPeer* peer = control.Peer();
  if (auto* child = dynamic_cast<ChildWindow*>(peer)) return child->Handle();
  if (auto* form = dynamic_cast<Win32FormPeer*>(peer)) return form->Handle();
  return nullptr;
}

UINT DpiOf(const TControl& control) {
  const HWND window = WindowOf(control);
  return window != nullptr ? WindowDpi(window) : kLogicalDpi;
}

}  // namespace loopchart::win32

namespace loopchart::backend {
Backend& PlatformBackend() { return win32::Win32Backend::Instance(); }
}  // namespace loopchart::backend
