/*
 * Runs the program's message loop and makes the native peers of forms, controls and timers. One
 * hidden window carries both posted work and timer ticks: Post queues a function and sends that
 * window a message, SetTimer names it as its target, and HostProc turns each message into a call.
 * Both loops offer a message to the keyboard navigation before dispatching it. The state is one
 * instance, without locks, so it belongs to the thread that runs the loop. Shutdown empties the
 * queue and the timer list before it ends GDI+ and COM.
 */
#include "components/win32/Win32Backend.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

#include "components/Application.h"
#include "components/Control.h"
#include "components/Timer.h"
#include "components/win32/GdiPlusCanvas.h"
#include "components/win32/Utf16.h"
#include "components/win32/Win32ChildWindow.h"
#include "components/win32/Win32Dpi.h"
#include "components/win32/Win32FormPeer.h"
#include "components/win32/Win32PaintPeer.h"
#include "components/win32/Win32TrackBarPeer.h"
#include "components/win32/Win32ValueEvents.h"
#include "components/win32/Win32WindowClasses.h"

namespace loopchart::win32 {
namespace {

using detail::ChildWindow;
using detail::kFormClass;
using detail::kHostClass;
using detail::kLogicalDpi;
using detail::kPaintClass;
using detail::ModuleInstance;
using detail::Win32FormPeer;
using detail::Win32PaintPeer;
using detail::Win32TrackBarPeer;
using detail::WindowDpi;

constexpr UINT kRunPosted = WM_APP + 1;

// ---- timers ----

class Win32TimerPeer : public backend::TimerPeer {
 public:
  explicit Win32TimerPeer(TTimer& timer) : timer_(timer) {}
  ~Win32TimerPeer() override { Stop(); }

  // WM_TIMER is made up when the queue is empty and a tick is due, never
  // queued: ticks missed while the loop was busy do not pile up.
  void Start(int interval_ms) override {
    Win32Backend& backend = Win32Backend::Instance();
    // USER_TIMER_MINIMUM is 10 ms, so an interval of 1 becomes 10, while 250 stays as it is.
    const auto interval = std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(interval_ms));
    // The same window and id replace a running timer, so a second Start only changes the interval
    // and begins the wait anew.
    SetTimer(backend.HostWindow(), Id(), interval, nullptr);
    backend.TimerStarted(this);
  }
  void Stop() override {
    Win32Backend& backend = Win32Backend::Instance();
    // After Shutdown the list is empty, so a peer destroyed later returns here; going on would
    // make HostWindow create the hidden window again.
    if (!backend.TimerAlive(this)) return;
    KillTimer(backend.HostWindow(), Id());
    backend.TimerStopped(this);
  }
  void Tick() {
    RunHandlersSafely([&] { timer_.PeerTick(); });
  }

 private:
  // The peer's own address is the timer id: unique while the peer lives, and HostProc gets the
  // peer back from WM_TIMER's wparam without a lookup table.
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
  TTimer& timer_;
};

void EnsureWindowClasses() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so the classes are registered once however many of Initialize,
  // CreateFormPeer and HostWindow come here.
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
  // A change of width or height invalidates the whole window, not just the uncovered strip, so a
  // drawing that depends on the size is repainted in full.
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

// The cast is unchecked: it holds because CreateFormPeer makes every form peer of this backend as
// a Win32FormPeer.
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
  // The loop's thread is a single-threaded apartment: the controls' accessible objects are
  // called on it, also by clients in other processes. A thread already initialised in another
  // mode stays so (and is not uninitialised here).
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  com_initialized_ = SUCCEEDED(com);  // S_OK, or S_FALSE when it already was: one more to end
  detail::WatchNativeValueEvents();
  EnsureWindowClasses();
  // A failure is told when the first painted control is made: the program runs on without
  // GDI+, its painted controls blank.
  StartGdiPlus();
  // A window's messages go to the thread that created it, so it is made here, on the thread whose
  // loop will run the posted work and the ticks.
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
  // The field is read directly, since HostWindow would create a window just to destroy it.
  if (host_ != nullptr) {
    for (void* timer : timers_) KillTimer(host_, reinterpret_cast<UINT_PTR>(timer));
    timers_.clear();
    DestroyWindow(host_);
    host_ = nullptr;
  }
  // Work still waiting is dropped without being run.
  posted_.clear();
  ShutdownGdiPlus();
  detail::StopWatchingNativeValueEvents();
  if (com_initialized_) CoUninitialize();
  // Cleared so that another Shutdown does not end COM a second time for one Initialize.
  com_initialized_ = false;
}

HWND Win32Backend::HostWindow() {
  if (host_ == nullptr) {
    EnsureWindowClasses();
    // A message-only window: never shown, and not reached by broadcasts. If the creation fails,
    // host_ stays null and the next call tries again.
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
      // The pointer may belong to a destroyed peer, so it is compared with the list as a bare
      // address before it is cast and used.
      if (backend.TimerAlive(timer)) static_cast<Win32TimerPeer*>(timer)->Tick();
      return 0;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

void Win32Backend::RunOnePosted() {
  if (posted_.empty()) return;
  // Taken out of the queue before it runs: the work may itself post or process events, and must
  // then find the next entry at the front, not itself. Each message runs one entry, in the order
  // posted.
  std::function<void()> work = std::move(posted_.front());
  posted_.pop_front();
  RunHandlersSafely(work);
}

bool Win32Backend::HandleKeyboardNavigation(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  // Keys go to the focused child window, so the form is looked up from its top-level ancestor.
  Win32FormPeer* form = Win32FormPeer::Of(GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr) return false;
  form->KeyboardUsed();
  // Only a Tab that moved the focus is kept from the control; any other key counts as keyboard use
  // and is then dispatched as usual.
  return message.wParam == VK_TAB && MoveFocusByTab(*form, message);
}

bool Win32Backend::MoveFocusByTab(Win32FormPeer& form, const MSG& message) {
  // The high bit of GetKeyState means held down. Tab with Ctrl or Alt is left to the focused
  // window.
  if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
    return false;
  }
  // The focused window is asked first whether it uses this key itself; one that answers
  // DLGC_WANTTAB or DLGC_WANTALLKEYS receives the Tab.
  const auto wants =
      SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
  if ((wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) return false;
  form.MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) != 0);
  return true;
}

void Win32Backend::RunLoop() {
  ++loop_depth_;
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with 0 ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (HandleKeyboardNavigation(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  --loop_depth_;
}

void Win32Backend::Quit() {
  // Without a running loop the WM_QUIT would stay pending and end the next RunLoop as it starts.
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
    if (HandleKeyboardNavigation(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Backend::Post(std::function<void()> work) {
  // Queued before the message is posted, so the message always has its entry to run.
  posted_.push_back(std::move(work));
  PostMessageW(HostWindow(), kRunPosted, 0, 0);
}

bool Win32Backend::ShowErrorMessage(std::string_view title, std::string_view message) {
  MessageBoxW(nullptr, Utf16(message).c_str(), Utf16(title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return false;
}

Rgb Win32Backend::SystemColour(SystemColorIndex index) const {
  // The colour indexes are the system's own (COLOR_BTNFACE is 15, and so on).
  const COLORREF colour = GetSysColor(static_cast<int>(index));
  // A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. System
  // colours carry no alpha, hence the opaque 255.
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255};
}

bool Win32Backend::HighContrast() const {
  HIGHCONTRASTW contrast{};
  // The call needs the structure's size filled in; if it fails, high contrast counts as off.
  contrast.cbSize = sizeof(contrast);
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) != FALSE &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

HWND WindowOf(const TControl& control) {
  backend::ControlPeer* peer = control.Peer();
  // A control without a peer passes through both casts as null and ends at the null return.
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
