// The program's window on the Windows API backend, in process: real windows, real common
// controls, messages delivered through the backend's own loop.
#include <gtest/gtest.h>

#include "components/win32/WindowsApi.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/tests/CrispLines.h"
#include "components/Application.h"
#include "components/Exception.h"
#include "components/Form.h"
#include "components/TrackBar.h"
#include "components/win32/GdiPlusCanvas.h"
#include "components/win32/Utf16.h"
#include "components/win32/Win32Backend.h"
#include "components/win32/Win32Dpi.h"
#include "components/win32/tests/Win32TestLoop.h"
#include "ui/MainForm.h"

using loopchart::chart::testing_support::ExpectCrispLines;
using loopchart::win32::DpiOf;
using loopchart::win32::WindowOf;
using loopchart::win32::testing_support::MessageBoxes;
using loopchart::win32::testing_support::Settle;
using loopchart::win32::testing_support::WaitUntil;

namespace {

// The DPI the test was started for (LOOPCHART_DPI, 96 when unset): the DPI of the wine prefix's
// screen, which every window of the test must have.
int ExpectedDpi() {
  const char* dpi = std::getenv("LOOPCHART_DPI");
  return dpi != nullptr && *dpi != '\0' ? std::atoi(dpi) : 96;
}

RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The text a message box shows (its static control, id 0xFFFF).
std::wstring MessageBoxText(HWND box) {
  wchar_t text[256] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  return text;
}

// The program's window as the main form, shown, with the zoom's state as at the start of a run.
class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    MainForm::ResetZoomToStart();
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(Window(*form));
    Settle();
    dpi = static_cast<int>(DpiOf(*form));
    ASSERT_EQ(dpi, ExpectedDpi()) << "not the DPI the test was started for";
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    Settle();
  }

  static HWND Window(const TControl& control) { return WindowOf(control); }
  int Scaled(int logical) const { return MulDiv(logical, dpi, 96); }
  // The window's size for a client area of width x height physical pixels at `at_dpi`.
  SIZE FrameAround(int width, int height, int at_dpi) const {
    const HWND window = Window(*form);
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             static_cast<UINT>(at_dpi));
    return {frame.right - frame.left, frame.bottom - frame.top};
  }

  // Records the slider's change events instead of zooming.
  void RecordChanges() {
    form->TrackBar1->OnChange = [this](TObject*) {
      changes.push_back(form->TrackBar1->Position());
    };
  }
  void Post(const TControl& control, UINT message, WPARAM wparam, LPARAM lparam) {
    PostMessageW(Window(control), message, wparam, lparam);
  }
  void PressKey(const TControl& control, WPARAM key) {
    Post(control, WM_KEYDOWN, key, 1);
    Post(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Settle();
  }
  RECT Thumb() const {
    RECT thumb{};
    SendMessageW(Window(*form->TrackBar1), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    return thumb;
  }

  TForm1* form = nullptr;
  int dpi = 96;
  std::vector<int> changes;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Where the window's client area and controls fall, in physical pixels, written down for a client
// area (logical pixels) at the DPIs of the usual scale settings, 100 to 200 %: each edge at its
// logical place scaled and rounded to the nearest pixel, so that neighbours stay flush. At 96 dpi
// they are the layout's own numbers.
struct Placed {
  int dpi;
  int width;  // the logical client area
  int height;
  RECT client;
  RECT chart;
  RECT slider;
};

const Placed kPlaced[] = {
    {96, 852, 524, {0, 0, 852, 524}, {48, 32, 785, 425}, {16, 471, 833, 516}},
    {96, 1000, 700, {0, 0, 1000, 700}, {48, 32, 933, 601}, {16, 647, 981, 692}},
    {96, 700, 450, {0, 0, 700, 450}, {48, 32, 633, 351}, {16, 397, 681, 442}},
    {120, 852, 524, {0, 0, 1065, 655}, {60, 40, 981, 531}, {20, 589, 1041, 645}},
    {120, 1000, 700, {0, 0, 1250, 875}, {60, 40, 1166, 751}, {20, 809, 1226, 865}},
    {120, 700, 450, {0, 0, 875, 563}, {60, 40, 791, 439}, {20, 496, 851, 553}},
    {144, 852, 524, {0, 0, 1278, 786}, {72, 48, 1178, 638}, {24, 707, 1250, 774}},
    {144, 1000, 700, {0, 0, 1500, 1050}, {72, 48, 1400, 902}, {24, 971, 1472, 1038}},
    {144, 700, 450, {0, 0, 1050, 675}, {72, 48, 950, 527}, {24, 596, 1022, 663}},
    {192, 852, 524, {0, 0, 1704, 1048}, {96, 64, 1570, 850}, {32, 942, 1666, 1032}},
    {192, 1000, 700, {0, 0, 2000, 1400}, {96, 64, 1866, 1202}, {32, 1294, 1962, 1384}},
    {192, 700, 450, {0, 0, 1400, 900}, {96, 64, 1266, 702}, {32, 794, 1362, 884}},
};

const Placed* PlacedAt(int dpi, int width, int height) {
  for (const Placed& placed : kPlaced) {
    if (placed.dpi == dpi && placed.width == width && placed.height == height) return &placed;
  }
  return nullptr;
}

TEST_F(Win32WindowTest, OpensWithAClientAreaOf852By524AndItsControlsWhereTheLayoutPutsThem) {
  const HWND window = Window(*form);
  wchar_t caption[32] = {};
  GetWindowTextW(window, caption, 32);
  EXPECT_EQ(std::wstring(caption), L"Form1");
  if (const Placed* placed = PlacedAt(dpi, 852, 524)) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(SameRect(client, placed->client)) << Describe(client);
    const RECT chart = ChildRect(Window(*form->Chart1));
    EXPECT_TRUE(SameRect(chart, placed->chart)) << Describe(chart);
    const RECT slider = ChildRect(Window(*form->TrackBar1));
    EXPECT_TRUE(SameRect(slider, placed->slider)) << Describe(slider);
  } else {
    ADD_FAILURE() << "no rectangles written down for " << dpi << " dpi";
  }

  const HWND slider = Window(*form->TrackBar1);
  wchar_t name[32] = {};
  GetClassNameW(slider, name, 32);
  EXPECT_EQ(std::wstring(name), TRACKBAR_CLASSW);
  const auto style = GetWindowLongPtrW(slider, GWL_STYLE);
  EXPECT_EQ(style & (TBS_VERT | TBS_TOP | TBS_BOTH | TBS_NOTICKS), 0) << "horizontal, ticks below";
  EXPECT_NE(style & TBS_AUTOTICKS, 0);
  EXPECT_NE(style & WS_TABSTOP, 0);
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 200);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPAGESIZE, 0, 0), 10);
  EXPECT_EQ(SendMessageW(slider, TBM_GETLINESIZE, 0, 0), 1);
  EXPECT_EQ(SendMessageW(slider, TBM_GETNUMTICS, 0, 0), 2 + 19) << "both ends and every 10";
  EXPECT_NE(SendMessageW(slider, TBM_GETTOOLTIPS, 0, 0), 0) << "the position tooltip";
  EXPECT_NE(GetWindowLongPtrW(Window(*form->Chart1), GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(GetFocus(), slider) << "the first stop of the tab order has the focus";
}

TEST_F(Win32WindowTest, ResizingStretchesTheChartAndWidensTheSliderAtItsDistanceFromTheBottom) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{1000, 700}, Size{852, 524}, Size{700, 450}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const HWND window = Window(*form);
    const SIZE frame = FrameAround(Scaled(size.width), Scaled(size.height), dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(form->ClientWidth(), size.width);
    EXPECT_EQ(form->ClientHeight(), size.height);
    const Placed* placed = PlacedAt(dpi, size.width, size.height);
    ASSERT_NE(placed, nullptr) << "no rectangles written down for " << dpi << " dpi";
    const RECT chart = ChildRect(Window(*form->Chart1));
    EXPECT_TRUE(SameRect(chart, placed->chart)) << Describe(chart);
    const RECT slider = ChildRect(Window(*form->TrackBar1));
    EXPECT_TRUE(SameRect(slider, placed->slider)) << Describe(slider);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_NEAR(client.bottom - slider.bottom, 8.0 * dpi / 96, 1.0)
        << "the slider 8 logical pixels from the bottom";
  }
}

// The window opens whole on its monitor's work area: as the layout has it where that fits, else
// shrunk to the work area on the axes that do not fit, its controls following their anchors.
// LOOPCHART_SCREEN_TOO_SMALL says the test runs on a screen too small for the layout.
TEST_F(Win32WindowTest, OpensWholeOnItsMonitorsWorkAreaShrunkOnlyWhereTheLayoutDoesNotFit) {
  const HWND window = Window(*form);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  RECT frame;
  GetWindowRect(window, &frame);
  SCOPED_TRACE("work area " + Describe(work) + ", window " + Describe(frame));
  EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
              frame.bottom <= work.bottom)
      << "the whole window on the work area";
  const SIZE frame_extra = FrameAround(0, 0, dpi);
  const auto expected = [&](int layout, LONG work_length, LONG extra) {
    return std::min<int>(layout, static_cast<int>((work_length - extra) * 96 / dpi));
  };
  const int width = expected(852, work.right - work.left, frame_extra.cx);
  const int height = expected(524, work.bottom - work.top, frame_extra.cy);
  EXPECT_EQ(form->ClientWidth(), width);
  EXPECT_EQ(form->ClientHeight(), height);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Scaled(width));
  EXPECT_EQ(client.bottom, Scaled(height));
  const RECT slider = ChildRect(Window(*form->TrackBar1));
  const RECT chart = ChildRect(Window(*form->Chart1));
  EXPECT_NEAR(client.bottom - slider.bottom, Scaled(8), 1.0) << "the slider's distance kept";
  EXPECT_NEAR(client.right - slider.right, Scaled(19), 1.0);
  EXPECT_NEAR(client.right - chart.right, Scaled(67), 1.0) << "the chart's";
  EXPECT_NEAR(client.bottom - chart.bottom, Scaled(99), 1.0);
  if (std::getenv("LOOPCHART_SCREEN_TOO_SMALL") != nullptr) {
    EXPECT_GT(Scaled(852) + frame_extra.cx, work.right - work.left)
        << "the case the test is run for: a screen too small for the layout";
  }
}

// Sizes that are no whole multiple of the scale: a client area of any physical size is the
// nearest logical size (not the one below it), and a logical size given by the form comes back
// as itself after its round trip through physical pixels.
TEST_F(Win32WindowTest, SizesThatAreNoMultipleOfTheScaleRoundToTheNearestPixelBothWays) {
  const HWND window = Window(*form);
  for (const SIZE physical : {SIZE{1001, 641}, SIZE{1279, 787}, SIZE{853, 523}, SIZE{701, 449}}) {
    SCOPED_TRACE(std::to_string(physical.cx) + "x" + std::to_string(physical.cy) + " physical");
    const SIZE frame = FrameAround(physical.cx, physical.cy, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(form->ClientWidth(), static_cast<int>(std::lround(physical.cx * 96.0 / dpi)));
    EXPECT_EQ(form->ClientHeight(), static_cast<int>(std::lround(physical.cy * 96.0 / dpi)));
  }
  for (const SIZE logical : {SIZE{851, 523}, SIZE{853, 525}, SIZE{701, 451}}) {
    SCOPED_TRACE(std::to_string(logical.cx) + "x" + std::to_string(logical.cy) + " logical");
    form->SetClientSize(logical.cx, logical.cy);
    Settle();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, static_cast<int>(std::lround(logical.cx * dpi / 96.0)));
    EXPECT_EQ(client.bottom, static_cast<int>(std::lround(logical.cy * dpi / 96.0)));
    EXPECT_EQ(form->ClientWidth(), logical.cx);
    EXPECT_EQ(form->ClientHeight(), logical.cy);
  }
}

// The font a window was last given (WM_SETFONT) while this watched it.
class FontGiven {
 public:
  explicit FontGiven(HWND window) : window_(window) {
    SetWindowSubclass(window_, Watch, kWatch, reinterpret_cast<DWORD_PTR>(this));
  }
  ~FontGiven() { RemoveWindowSubclass(window_, Watch, kWatch); }
  FontGiven(const FontGiven&) = delete;
  FontGiven& operator=(const FontGiven&) = delete;
  HFONT Last() const { return last_; }

 private:
  static constexpr UINT_PTR kWatch = 0x7E57;
  // A CALLBACK function: the system calls it by the stdcall convention on i686.
  static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR self) {
    if (message == WM_SETFONT) {
      reinterpret_cast<FontGiven*>(self)->last_ = reinterpret_cast<HFONT>(wparam);
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  HWND window_;
  HFONT last_ = nullptr;
};

// The height of a character cell of `font` as the system made it (the font decides it).
int CellHeight(HFONT font) {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight;
}

// A top-level window's frame as Windows draws it at the DPI it last announced to the window:
// wine, which announces none, goes on drawing it at the screen's.
class FrameAtAnnouncedDpi {
 public:
  FrameAtAnnouncedDpi(HWND window, int dpi) : window_(window), dpi_(dpi) {
    SetWindowSubclass(window_, Frame, kFrame, reinterpret_cast<DWORD_PTR>(this));
  }
  ~FrameAtAnnouncedDpi() { RemoveWindowSubclass(window_, Frame, kFrame); }
  FrameAtAnnouncedDpi(const FrameAtAnnouncedDpi&) = delete;
  FrameAtAnnouncedDpi& operator=(const FrameAtAnnouncedDpi&) = delete;

 private:
  static constexpr UINT_PTR kFrame = 0xF4A3;
  static LRESULT CALLBACK Frame(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR self) {
    auto& frame = *reinterpret_cast<FrameAtAnnouncedDpi*>(self);
    if (message == WM_DPICHANGED) frame.dpi_ = HIWORD(wparam);
    if (message != WM_NCCALCSIZE) return DefSubclassProc(window, message, wparam, lparam);
    // The window's rectangle, which becomes its client area's.
    RECT& rect = wparam != FALSE ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                 : *reinterpret_cast<RECT*>(lparam);
    RECT border{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&border, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             static_cast<UINT>(frame.dpi_));
    rect = {rect.left - border.left, rect.top - border.top, rect.right - border.right,
            rect.bottom - border.bottom};
    return 0;
  }

  HWND window_;
  int dpi_;
};

// A move to a monitor of another DPI as Windows announces it (wine sends neither message
// itself): WM_GETDPISCALEDSIZE asks for the window's size at the new DPI, then WM_DPICHANGED
// brings the DPI and a suggested rectangle, which scales the frame with the client area. The
// client area keeps its logical size, the controls their logical places, and the form's font
// its logical height, which the slider is given.
TEST_F(Win32WindowTest, AMoveToAnotherDpiKeepsTheClientTheControlsAndTheFontAtTheirLogicalSize) {
  const HWND window = Window(*form);
  const FrameAtAnnouncedDpi frame(window, dpi);
  const FontGiven font(Window(*form->TrackBar1));
  const int font_pixels = -form->Font().Height;  // at 96 per inch, the layout's PixelsPerInch
  int from = dpi;
  for (const int to : {120, 144, 96, 192, dpi}) {
    SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to) + " dpi");
    const Placed* placed = PlacedAt(to, 852, 524);
    ASSERT_NE(placed, nullptr);
    RECT before;
    GetWindowRect(window, &before);
    const SIZE expected = FrameAround(placed->client.right, placed->client.bottom, to);
    SIZE asked{before.right - before.left, before.bottom - before.top};
    EXPECT_EQ(SendMessageW(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(to),
                           reinterpret_cast<LPARAM>(&asked)),
              TRUE);
    EXPECT_EQ(asked.cx, expected.cx);
    EXPECT_EQ(asked.cy, expected.cy);

    const RECT suggested{before.left + 8, before.top + 8,
                         before.left + 8 + MulDiv(before.right - before.left, to, from),
                         before.top + 8 + MulDiv(before.bottom - before.top, to, from)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    Settle();
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, suggested.left) << "at the suggested place";
    EXPECT_EQ(after.top, suggested.top) << "at the suggested place";
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(SameRect(client, placed->client)) << Describe(client);
    EXPECT_EQ(form->ClientWidth(), 852);
    EXPECT_EQ(form->ClientHeight(), 524);
    const RECT chart = ChildRect(Window(*form->Chart1));
    EXPECT_TRUE(SameRect(chart, placed->chart)) << Describe(chart);
    const RECT slider = ChildRect(Window(*form->TrackBar1));
    EXPECT_TRUE(SameRect(slider, placed->slider)) << Describe(slider);

    LOGFONTW given{};
    ASSERT_NE(GetObjectW(font.Last(), sizeof(given), &given), 0) << "the slider has a font";
    EXPECT_EQ(given.lfHeight, -MulDiv(font_pixels, to, 96));
    LOGFONTW logical = given;
    logical.lfHeight = -font_pixels;
    const HFONT at_96 = CreateFontIndirectW(&logical);
    const double scaled_cell = CellHeight(at_96) * to / 96.0;
    DeleteObject(at_96);
    EXPECT_NEAR(CellHeight(font.Last()), scaled_cell, 1.0 + 0.1 * scaled_cell)
        << "the face at 96 dpi, scaled";
    from = to;
  }
}

// The pixels of a window's client area as the screen has them, row by row from the top, each
// 0x00RRGGBB.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> bits;
  std::uint32_t At(int x, int y) const {
    return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
};

// The pixels of `source`, from (0, 0) on.
Pixels Read(HDC source, int width, int height) {
  Pixels pixels{width, height, {}};
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(source);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  pixels.bits.assign(first, first + pixels.width * pixels.height);
  for (std::uint32_t& pixel : pixels.bits) pixel &= 0xFFFFFFu;
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return pixels;
}

Pixels Grab(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const HDC screen = GetDC(window);
  Pixels pixels = Read(screen, client.right, client.bottom);
  ReleaseDC(window, screen);
  return pixels;
}

// The chart drawn afresh and whole at `scale`, into a bitmap like the window's, at the size of
// its window's client area.
Pixels FreshFrame(HWND window, TChart& chart, double scale) {
  RECT client;
  GetClientRect(window, &client);
  const HDC screen = GetDC(window);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  {
    Gdiplus::Graphics graphics(memory);
    loopchart::win32::GdiPlusCanvas canvas(graphics, scale);
    loopchart::chart::DrawChart(chart.Scene(), canvas,
                                {client.right / scale, client.bottom / scale});
  }
  Pixels pixels = Read(memory, client.right, client.bottom);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

int DifferingPixels(const Pixels& a, const Pixels& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.bits.size() && i < b.bits.size(); ++i) {
    differing += a.bits[i] != b.bits[i] ? 1 : 0;
  }
  return differing;
}

// What the screen shows after repaints of the plot alone (a tick) is the whole chart drawn
// afresh: across ticks, after zoom steps and after a resize, at the DPI the test runs at.
TEST_F(Win32WindowTest, TheScreenShowsTheFreshFrameAfterEveryRepaintOfThePlotAlone) {
  form->Timer1->SetEnabled(false);  // the ticks come from the test
  const HWND chart = Window(*form->Chart1);
  const double scale = dpi / 96.0;
  const auto zoom = [this](int position) {
    return
        [this, position] { RunHandlersSafely([&] { form->TrackBar1->PeerNotified(position); }); };
  };
  const auto resize = [this](int width, int height) {
    return [this, width, height] {
      const SIZE frame = FrameAround(Scaled(width), Scaled(height), dpi);
      SetWindowPos(Window(*form), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    };
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change steps[] = {
      {"AsOpened", [] {}},           {"ZoomTo200", zoom(200)},      {"ZoomTo37", zoom(37)},
      {"ZoomTo100", zoom(100)},      {"Larger", resize(1000, 640)}, {"ZoomTo150", zoom(150)},
      {"Smaller", resize(700, 450)},
  };
  for (const Change& change : steps) {
    SCOPED_TRACE(change.name);
    change.apply();
    UpdateWindow(chart);
    Settle();
    for (int tick = 1; tick <= 3; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      RunHandlersSafely([&] { form->Timer1->PeerTick(); });
      UpdateWindow(chart);
      const Pixels shown = Grab(chart);
      const Pixels fresh = FreshFrame(chart, *form->Chart1, scale);
      ASSERT_EQ(shown.width, fresh.width);
      ASSERT_EQ(shown.height, fresh.height);
      EXPECT_EQ(DifferingPixels(shown, fresh), 0);
    }
  }
}

// A repaint of part of the chart, asked for in logical pixels, paints every device pixel that
// the area covers at the window's DPI, and no other: the screen is marked with a colour the
// chart never paints, and what is still marked after the repaint was left untouched.
TEST_F(Win32WindowTest, APartialRepaintPaintsTheDevicePixelsItsAreaCoversAndNoOthers) {
  form->Timer1->SetEnabled(false);  // nothing else repaints the chart
  const HWND chart = Window(*form->Chart1);
  UpdateWindow(chart);
  Settle();
  constexpr COLORREF kMark = RGB(255, 0, 255);
  constexpr std::uint32_t kMarkPixel = 0xFF00FF;
  struct Area {
    const char* name;
    RectF logical;
  };
  const Area areas[] = {
      {"whole logical pixels", {100.0, 50.0, 140.0, 80.0}},
      {"edges inside pixels", {100.3, 50.7, 140.2, 80.5}},
      {"less than a pixel", {20.4, 20.4, 20.6, 20.6}},
  };
  const double scale = dpi / 96.0;
  for (const Area& area : areas) {
    SCOPED_TRACE(area.name);
    RECT client;
    GetClientRect(chart, &client);
    const HDC screen = GetDC(chart);
    const HBRUSH mark = CreateSolidBrush(kMark);
    FillRect(screen, &client, mark);
    DeleteObject(mark);
    ReleaseDC(chart, screen);

    form->Chart1->Invalidate(area.logical);
    UpdateWindow(chart);
    const RECT covered{static_cast<LONG>(std::floor(area.logical.left * scale)),
                       static_cast<LONG>(std::floor(area.logical.top * scale)),
                       static_cast<LONG>(std::ceil(area.logical.right * scale)),
                       static_cast<LONG>(std::ceil(area.logical.bottom * scale))};
    const Pixels pixels = Grab(chart);
    RECT painted{pixels.width, pixels.height, 0, 0};
    int marked_inside = 0;
    int painted_outside = 0;
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        const bool marked = pixels.At(x, y) == kMarkPixel;
        const bool inside = PtInRect(&covered, POINT{x, y}) != FALSE;
        if (marked && inside) ++marked_inside;
        if (!marked && !inside) ++painted_outside;
        if (!marked) {
          painted = {std::min<LONG>(painted.left, x), std::min<LONG>(painted.top, y),
                     std::max<LONG>(painted.right, x + 1), std::max<LONG>(painted.bottom, y + 1)};
        }
      }
    }
    EXPECT_EQ(marked_inside, 0) << "pixels of the area left unpainted; painted: "
                                << Describe(painted) << ", covered: " << Describe(covered);
    EXPECT_EQ(painted_outside, 0) << "pixels outside the area painted; painted: "
                                  << Describe(painted) << ", covered: " << Describe(covered);
  }
}

// Every line of one logical pixel of the chart, read back from the screen at the window's DPI:
// one device width wherever it falls, and the dots whole inside the frame.
TEST_F(Win32WindowTest, TheScreenShowsEveryLineOfTheChartAtOneWidth) {
  form->Timer1->SetEnabled(false);  // the same frame throughout
  const HWND chart = Window(*form->Chart1);
  UpdateWindow(chart);
  Settle();
  const double scale = dpi / 96.0;
  RECT client;
  GetClientRect(chart, &client);
  const loopchart::chart::ChartBackdrop backdrop = form->Chart1->Scene().backdrop;
  loopchart::chart::ChartGeometry geometry;
  {  // laid out as the window lays it out: on a canvas of its own at its scale
    const HDC dc = GetDC(chart);
    {
      Gdiplus::Graphics graphics(dc);
      loopchart::win32::GdiPlusCanvas metrics(graphics, scale);
      geometry = loopchart::chart::LayoutChart(backdrop, metrics,
                                               {client.right / scale, client.bottom / scale});
    }
    ReleaseDC(chart, dc);
  }
  const Pixels pixels = Grab(chart);
  ExpectCrispLines({pixels.width, pixels.height,
                    [&pixels](int x, int y) { return pixels.At(x, y) & 0xFFFFFFu; }},
                   backdrop, geometry, scale);
}

// A window's DPI is its own (GetDpiForWindow, Windows 10), else its monitor's (GetDpiForMonitor,
// Windows 8.1), else the system's. Here each of them is the screen's; stand-ins that answer
// otherwise show which one was taken.
UINT WINAPI UnknownWindowDpi(HWND) { return 0; }  // as GetDpiForWindow answers for a bad window
UINT WINAPI WindowAt120Dpi(HWND) { return 120; }  // a window on a monitor of another DPI
HRESULT WINAPI MonitorAt168Dpi(HMONITOR, int, UINT* x, UINT* y) {  // a DPI no source gives here
  *x = *y = 168;
  return S_OK;
}
HRESULT WINAPI FailingMonitorDpi(HMONITOR, int, UINT*, UINT*) { return E_FAIL; }

TEST_F(Win32WindowTest, AWindowsDpiIsItsOwnElseItsMonitorsElseTheSystems) {
  using loopchart::win32::detail::DpiSources;
  const DpiSources& system = loopchart::win32::detail::SystemDpiSources();
  ASSERT_NE(system.for_window, nullptr) << "GetDpiForWindow";
  ASSERT_NE(system.for_monitor, nullptr) << "shcore.dll's GetDpiForMonitor";
  struct Case {
    const char* name;
    DpiSources sources;
    int dpi;
  };
  const Case cases[] = {
      {"the window's", system, ExpectedDpi()},
      {"the monitor's, with no window's", {nullptr, system.for_monitor}, ExpectedDpi()},
      {"the monitor's, when the window's is unknown", {UnknownWindowDpi, MonitorAt168Dpi}, 168},
      // Where the two differ the window's own wins: it is the DPI Windows scales it for.
      {"the window's, though its monitor's differs",
       {system.for_window, MonitorAt168Dpi},
       ExpectedDpi()},
      {"the window's, which is not its monitor's", {WindowAt120Dpi, MonitorAt168Dpi}, 120},
      {"the window's, with the monitor's the screen's", {WindowAt120Dpi, system.for_monitor}, 120},
      {"the system's, with neither", {nullptr, nullptr}, ExpectedDpi()},
      {"the system's, when the monitor's fails", {nullptr, FailingMonitorDpi}, ExpectedDpi()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(loopchart::win32::detail::WindowDpi(Window(*form), c.sources)),
              c.dpi);
  }
}

// Page Up and the up arrow go down, Page Down and the down arrow up, as the platform's trackbar
// has it; each key is a change event and so is the end of the action (the arrows along the track,
// Home and End are the conformance suite's, on every backend).
TEST_F(Win32WindowTest, ThePageKeysAndTheVerticalArrowsGoThePlatformsWay) {
  struct Case {
    const char* name;
    WPARAM key;
    int position;
  };
  const Case cases[] = {
      {"Page Down", VK_NEXT, 110},
      {"Page Up", VK_PRIOR, 100},
      {"Down", VK_DOWN, 101},
      {"Up", VK_UP, 100},
  };
  RecordChanges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changes.clear();
    PressKey(*form->TrackBar1, c.key);
    EXPECT_EQ(changes, (std::vector<int>{c.position, c.position}))
        << "the step, then the end of the action at the same position";
    EXPECT_EQ(form->TrackBar1->Position(), c.position);
  }
}

TEST_F(Win32WindowTest, ADragReportsEachMoveAndItsEndAndAClickOnTheTrackStepsByAPage) {
  RecordChanges();
  const TControl& slider = *form->TrackBar1;
  const RECT thumb = Thumb();
  const int x = (thumb.left + thumb.right) / 2;
  const int y = (thumb.top + thumb.bottom) / 2;
  Post(slider, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  Settle();
  for (int step = 1; step <= 3; ++step) {
    Post(slider, WM_MOUSEMOVE, MK_LBUTTON, At(x + step * Scaled(40), y));
    Settle();
  }
  // While the thumb is dragged the position tooltip shows below it.
  const auto tooltip = reinterpret_cast<HWND>(SendMessageW(Window(slider), TBM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tooltip));
  RECT tip{};
  GetWindowRect(tooltip, &tip);
  RECT dragged = Thumb();
  MapWindowPoints(Window(slider), HWND_DESKTOP, reinterpret_cast<POINT*>(&dragged), 2);
  EXPECT_GE(tip.top, dragged.bottom - 1) << "below the thumb";
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  ASSERT_NE(SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)), 0);
  wchar_t text[32] = {};
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), std::to_wstring(SendMessageW(Window(slider), TBM_GETPOS, 0, 0)));
  Post(slider, WM_LBUTTONUP, 0, At(x + 3 * Scaled(40), y));
  Settle();
  ASSERT_GE(changes.size(), 4u) << "three moves and the release";
  for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i], changes[i - 1]);
  EXPECT_GT(changes.back(), 120)
      << "120 logical pixels to the right of 100, on a track about 800 long";
  EXPECT_EQ(changes.back(), form->TrackBar1->Position());
  EXPECT_EQ(SendMessageW(Window(slider), TBM_GETPOS, 0, 0), form->TrackBar1->Position());

  // A click on the track to the right of the thumb: one page, then the end of the action.
  form->TrackBar1->SetPosition(100);
  Settle();
  changes.clear();
  const RECT moved = Thumb();
  const int right_of_thumb = moved.right + 100;
  Post(slider, WM_LBUTTONDOWN, MK_LBUTTON, At(right_of_thumb, y));
  Post(slider, WM_LBUTTONUP, 0, At(right_of_thumb, y));
  Settle();
  // The step and the end of the action, each at 110 (wine's trackbar adds one more there).
  ASSERT_GE(changes.size(), 2u);
  for (const int position : changes) EXPECT_EQ(position, 110);
}

TEST_F(Win32WindowTest, TheTimerTicksByItself) {
  EXPECT_EQ(form->Timer1->Interval(), 500);
  const double first = form->Series1->YValue(0);
  EXPECT_TRUE(WaitUntil([&] { return form->Series1->YValue(0) != first; }, 3000));
}

// ---- the system's colours, focus cues, fonts and GDI+ ----

// The colour of a pixel of the window's client area, as last painted.
COLORREF PixelOf(HWND window, int x, int y) {
  const HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

// The messages of one kind a window receives, counted in its subclass, and whether the font of
// each WM_SETFONT was still alive when the next one came.
struct MessageWatch {
  UINT message;
  int seen = 0;
  HGDIOBJ last_font = nullptr;
  bool previous_font_alive = true;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
    auto& watch = *reinterpret_cast<MessageWatch*>(data);
    if (message == watch.message) {
      ++watch.seen;
      if (message == WM_SETFONT) {
        if (watch.last_font != nullptr && GetObjectType(watch.last_font) != OBJ_FONT) {
          watch.previous_font_alive = false;
        }
        watch.last_font = reinterpret_cast<HGDIOBJ>(wparam);
      }
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }
  void Watch(HWND window) { SetWindowSubclass(window, Proc, 1, reinterpret_cast<DWORD_PTR>(this)); }
  static void Unwatch(HWND window) { RemoveWindowSubclass(window, Proc, 1); }
};

// The system colours a test changes, put back as they were when it ends.
class SystemColours {
 public:
  SystemColours() {
    for (std::size_t i = 0; i < std::size(kIndexes); ++i) saved_[i] = GetSysColor(kIndexes[i]);
  }
  ~SystemColours() { SetSysColors(static_cast<int>(std::size(kIndexes)), kIndexes, saved_); }
  void Set(const COLORREF (&colours)[4]) const {
    SetSysColors(static_cast<int>(std::size(kIndexes)), kIndexes, colours);
  }

 private:
  static constexpr INT kIndexes[4] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                      COLOR_HIGHLIGHT};
  COLORREF saved_[4] = {};
};

TEST_F(Win32WindowTest, ASystemColourChangeRepaintsTheFormAndTheChartAndReachesTheSlider) {
  const HWND window = Window(*form);
  const HWND chart = Window(*form->Chart1);
  const HWND slider = Window(*form->TrackBar1);
  // A spot of the form's own background (left of the chart) and of the chart's (its top left
  // corner, outside the plot).
  const POINT form_spot{Scaled(8), Scaled(8)};
  const POINT chart_spot{Scaled(4), Scaled(4)};
  ASSERT_EQ(PixelOf(window, form_spot.x, form_spot.y), GetSysColor(COLOR_BTNFACE));
  ASSERT_EQ(PixelOf(chart, chart_spot.x, chart_spot.y), GetSysColor(COLOR_WINDOW));

  MessageWatch forwarded{WM_SYSCOLORCHANGE};
  forwarded.Watch(slider);
  SystemColours colours;
  // A high-contrast scheme: black window, white text, dark blue faces.
  colours.Set({RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 128), GetSysColor(COLOR_HIGHLIGHT)});
  EXPECT_TRUE(WaitUntil([&] {
    return PixelOf(window, form_spot.x, form_spot.y) == RGB(0, 0, 128) &&
           PixelOf(chart, chart_spot.x, chart_spot.y) == RGB(0, 0, 0);
  })) << "form "
      << std::hex << PixelOf(window, form_spot.x, form_spot.y) << ", chart "
      << PixelOf(chart, chart_spot.x, chart_spot.y);
  EXPECT_GE(forwarded.seen, 1) << "the trackbar is told by its parent";
  MessageWatch::Unwatch(slider);
}

// The system's answer to SPI_GETHIGHCONTRAST, as the test sets it: wine has no high-contrast mode
// (it always answers "off" and refuses SPI_SETHIGHCONTRAST), so the test's process asks a
// stand-in of its own, put in place of user32's entry in the executable's import table.
using SystemParametersInfoFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);

class HighContrastSwitch {
 public:
  HighContrastSwitch() {
    Replace(reinterpret_cast<void*>(&Answer));
    on_ = false;
  }
  ~HighContrastSwitch() { Replace(reinterpret_cast<void*>(system_)); }
  // Switches high contrast on or off and tells the windows, as the system does.
  void Set(bool on, HWND window) {
    on_ = on;
    SendMessageW(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  }

 private:
  using Function = SystemParametersInfoFunction;
  static BOOL WINAPI Answer(UINT action, UINT size, PVOID data, UINT flags) {
    if (action != SPI_GETHIGHCONTRAST) return system_(action, size, data, flags);
    auto* contrast = static_cast<HIGHCONTRASTW*>(data);
    contrast->dwFlags = on_ ? HCF_HIGHCONTRASTON | HCF_AVAILABLE : HCF_AVAILABLE;
    contrast->lpszDefaultScheme = nullptr;
    return TRUE;
  }
  static void Replace(void* function);

  static inline Function system_ = nullptr;
  static inline bool on_ = false;
};

// user32's SystemParametersInfoW in the executable's import address table.
SystemParametersInfoFunction* ImportedSystemParametersInfo() {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // The import by name, whatever its slot holds now: the names' table runs beside the slots'.
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + library->Name), "user32.dll") != 0 ||
        library->OriginalFirstThunk == 0) {
      continue;
    }
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
          base + static_cast<std::uintptr_t>(name->u1.AddressOfData));
      if (std::string_view(reinterpret_cast<const char*>(by_name->Name)) ==
          "SystemParametersInfoW") {
        return reinterpret_cast<SystemParametersInfoFunction*>(&slot->u1.Function);
      }
    }
  }
  return nullptr;
}

void HighContrastSwitch::Replace(void* function) {
  SystemParametersInfoFunction* entry = ImportedSystemParametersInfo();
  ASSERT_NE(entry, nullptr) << "SystemParametersInfoW is not among the executable's imports";
  if (system_ == nullptr) system_ = *entry;
  DWORD protection = 0;
  VirtualProtect(entry, sizeof(*entry), PAGE_READWRITE, &protection);
  *entry = reinterpret_cast<SystemParametersInfoFunction>(function);
  VirtualProtect(entry, sizeof(*entry), protection, &protection);
}

// Counts the pixels of `colour` in `pixels`.
int CountOf(const Pixels& pixels, COLORREF colour) {
  const std::uint32_t wanted =
      (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  return static_cast<int>(
      std::count_if(pixels.bits.begin(), pixels.bits.end(),
                    [&](std::uint32_t bits) { return (bits & 0xFFFFFF) == wanted; }));
}

// In a high-contrast scheme (black window, white text, a cyan highlight) the chart draws in the
// system's colours, the series stronger than the grid; once it is off, in its own again.
TEST_F(Win32WindowTest,
       InHighContrastTheChartDrawsInTheSystemsColoursWithTheSeriesStrongerThanTheGrid) {
  form->Timer1->SetEnabled(false);  // the same frame before, during and after
  const HWND window = Window(*form);
  const HWND chart = Window(*form->Chart1);
  Settle();
  constexpr COLORREF kCalmBlue = RGB(68, 102, 163);
  constexpr COLORREF kOwnGrid = RGB(224, 224, 224);
  constexpr COLORREF kCyan = RGB(26, 235, 255);
  const Pixels own = Grab(chart);
  ASSERT_GT(CountOf(own, kCalmBlue), 100);
  ASSERT_GT(CountOf(own, kOwnGrid), 100);

  SystemColours colours;
  HighContrastSwitch high_contrast;
  colours.Set({RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), kCyan});
  high_contrast.Set(true, window);
  const Rgb grid = form->Chart1->Scene().backdrop.grid;
  Pixels contrasted;
  EXPECT_TRUE(WaitUntil([&] {
    contrasted = Grab(chart);
    return contrasted.At(Scaled(4), Scaled(4)) == 0 && CountOf(contrasted, kCyan) > 100 &&
           CountOf(contrasted, kCalmBlue) == 0;
  })) << "the series in the highlight colour on the black window";
  EXPECT_GT(CountOf(contrasted, 0xFFFFFF), 50) << "the texts and the frame in white";
  // Where the grid was drawn in the chart's own colour it is drawn in the scheme's grid colour
  // (but for the odd antialiased text pixel of the same grey).
  const std::uint32_t own_grid = 0xE0E0E0;
  const std::uint32_t scheme_grid = (grid.red << 16) | (grid.green << 8) | grid.blue;
  std::size_t grid_pixels = 0;
  std::size_t recoloured = 0;
  for (std::size_t i = 0; i < own.bits.size() && i < contrasted.bits.size(); ++i) {
    if ((own.bits[i] & 0xFFFFFF) != own_grid) continue;
    ++grid_pixels;
    recoloured += (contrasted.bits[i] & 0xFFFFFF) == scheme_grid ? 1 : 0;
  }
  EXPECT_GT(recoloured, grid_pixels * 9 / 10) << "the grid";
  const Rgb black{0, 0, 0, 255};
  EXPECT_LT(ContrastRatio(grid, black), ContrastRatio({26, 235, 255, 255}, black))
      << "the grid dimmer than the series";

  high_contrast.Set(false, window);
  EXPECT_TRUE(WaitUntil([&] { return CountOf(Grab(chart), kCalmBlue) > 100; }))
      << "off again: the palette's colour, in the system's colours of now";
}

// The form's UI state as the system keeps it, kept by the test instead: wine shows the focus
// cues at all times and answers every WM_QUERYUISTATE with 0. It starts as Windows starts a
// window opened by the mouse, with the focus cues hidden.
struct UiState {
  LRESULT flags = UISF_HIDEFOCUS;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
    auto& state = *reinterpret_cast<UiState*>(data);
    if (message == WM_QUERYUISTATE) return state.flags;
    if (message == WM_CHANGEUISTATE && LOWORD(wparam) == UIS_CLEAR) {
      state.flags &= ~static_cast<LRESULT>(HIWORD(wparam));
      return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }
};

TEST_F(Win32WindowTest, TheFocusCuesHiddenForTheMouseAreShownOnceAKeyIsPressed) {
  const HWND window = Window(*form);
  for (const WPARAM key : {WPARAM{VK_RIGHT}, WPARAM{VK_TAB}}) {
    SCOPED_TRACE(key == VK_TAB ? "Tab" : "Right");
    UiState state;
    SetWindowSubclass(window, UiState::Proc, 2, reinterpret_cast<DWORD_PTR>(&state));
    Post(*form, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 4));
    Post(*form, WM_LBUTTONUP, 0, At(4, 4));
    Settle();
    EXPECT_EQ(state.flags, UISF_HIDEFOCUS) << "the mouse leaves them hidden";
    PressKey(*form->TrackBar1, key);
    EXPECT_EQ(state.flags, 0);
    RemoveWindowSubclass(window, UiState::Proc, 2);
  }
}

TEST_F(Win32WindowTest, ANewFontReachesTheSliderWhileTheFontItHadIsStillAlive) {
  const HWND slider = Window(*form->TrackBar1);
  MessageWatch fonts{WM_SETFONT};
  fonts.Watch(slider);
  TFont font = form->Font();
  for (const int height : {15, 17}) {
    font.Height = -height;
    form->SetFont(font);
  }
  Settle();
  MessageWatch::Unwatch(slider);
  EXPECT_EQ(fonts.seen, 2);
  EXPECT_TRUE(fonts.previous_font_alive) << "deleted before the slider was given the next one";
  ASSERT_EQ(GetObjectType(fonts.last_font), static_cast<DWORD>(OBJ_FONT));
  LOGFONTW logical{};
  GetObjectW(fonts.last_font, sizeof(logical), &logical);
  EXPECT_EQ(logical.lfHeight, -Scaled(17));
}

// What a timer of the system sees of the error reports: the texts of the boxes, each closed as
// soon as it is seen. A CALLBACK function (stdcall on i686) captures nothing, so it finds the
// record through `texts`.
struct ReportCloser {
  static inline std::vector<std::wstring>* texts = nullptr;
  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    for (const HWND box : MessageBoxes()) {
      texts->push_back(MessageBoxText(box));
      PostMessageW(box, WM_CLOSE, 0, 0);
    }
  }
};

// GDI+ refuses to start: the user is told once, the window opens and works, the chart stays
// blank, and nothing faults.
TEST(Win32WithoutGdiPlus, TheFailureIsToldOnceAndTheWindowWorksWithABlankChart) {
  using loopchart::win32::ShutdownGdiPlus;
  using loopchart::win32::StartGdiPlus;
  ShutdownGdiPlus();
  ASSERT_NE(StartGdiPlus(99), Gdiplus::Ok) << "an interface version GDI+ does not have";
  std::vector<std::wstring> texts;
  ReportCloser::texts = &texts;
  const UINT_PTR closer = SetTimer(nullptr, 0, 50, ReportCloser::Look);
  MainForm::ResetZoomToStart();
  const int shown = Application->ReportsShown();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("window " + std::to_string(round));
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    EXPECT_TRUE(WaitUntil([&] { return !texts.empty(); }));
    form->Timer1->PeerTick();  // a scroll step, which repaints the chart
    Settle();
    EXPECT_EQ(form->Chart1->FramesPainted(), 0);
    EXPECT_EQ(PixelOf(WindowOf(*form->Chart1), 10, 10), GetSysColor(COLOR_WINDOW));
    PostMessageW(WindowOf(*form->TrackBar1), WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(WaitUntil([&] { return form->TrackBar1->Position() == 200; }));
    delete form;
    Settle();
  }
  KillTimer(nullptr, closer);
  EXPECT_EQ(Application->ReportsShown() - shown, 1);
  ASSERT_EQ(texts.size(), 1u) << "told once";
  EXPECT_NE(texts[0].find(L"GDI+"), std::wstring::npos);
  ShutdownGdiPlus();
  ASSERT_EQ(StartGdiPlus(), Gdiplus::Ok);
}

// A chart's layout kept from one canvas to the next, with its texts' sizes, is what a fresh
// canvas lays out, for each font and at each scale, whichever font and scale came before.
TEST(Win32GdiPlusCanvas, AKeptChartLayoutIsWhatAFreshCanvasLaysOut) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  loopchart::chart::KeptChartLayout kept;
  const auto lay_out = [&](const FontSpec& font, double scale, bool through_kept) {
    loopchart::chart::ChartBackdrop backdrop;
    backdrop.font = font;
    backdrop.title_lines = {"Signal", ""};
    backdrop.bottom = {0.0, 498.0};
    backdrop.left = {757.5, 1982.5};
    backdrop.series.emplace_back().title = "0 to 498";
    Gdiplus::Graphics graphics(dc);
    loopchart::win32::GdiPlusCanvas canvas(graphics, scale);
    const SizeF size{737.0, 393.0};
    return through_kept ? kept.For(backdrop, canvas, size)
                        : loopchart::chart::LayoutChart(backdrop, canvas, size);
  };
  const FontSpec regular{"Tahoma", 11, false};
  const FontSpec bold{"Tahoma", 11, true};
  const FontSpec large{"Tahoma", 22, false};
  struct Case {
    FontSpec font;
    double scale;
  };
  const Case cases[] = {{regular, 1.0}, {bold, 1.0},    {large, 1.0},  {regular, 1.5},
                        {bold, 1.5},    {regular, 1.0}, {large, 1.25}, {regular, 1.0}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.font.pixel_size) + (c.font.bold ? " bold" : "") + " at " +
                   std::to_string(c.scale));
      const loopchart::chart::ChartGeometry fresh = lay_out(c.font, c.scale, false);
      const loopchart::chart::ChartGeometry through_kept = lay_out(c.font, c.scale, true);
      EXPECT_EQ(through_kept.line_height, fresh.line_height);
      EXPECT_EQ(through_kept.title_widths, fresh.title_widths);
      EXPECT_EQ(through_kept.legend_widths, fresh.legend_widths);
      EXPECT_EQ(through_kept.left_label_widths, fresh.left_label_widths);
      EXPECT_EQ(through_kept.bottom_label_widths, fresh.bottom_label_widths);
      EXPECT_EQ(through_kept.plot, fresh.plot);
    }
  }
  EXPECT_GT(lay_out(bold, 1.0, true).legend_widths.at(0),
            lay_out(regular, 1.0, true).legend_widths.at(0))
      << "the fonts are told apart";
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A family that is missing, or none named, is drawn in the system's sans-serif face.
TEST(Win32GdiPlusCanvas, TextsInAMissingFamilyAreMeasuredInTheSansSerifFace) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  {
    Gdiplus::Graphics graphics(dc);
    loopchart::win32::GdiPlusCanvas canvas(graphics, 1.0);
    for (const char* family : {"Tahoma", "No Such Family", ""}) {
      SCOPED_TRACE(family);
      canvas.SetFont({family, 11, false});
      const SizeF extent = canvas.TextExtent("0 to 498");
      EXPECT_GT(extent.width, 20.0);
      EXPECT_GT(extent.height, 11.0);
    }
  }
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// The pixels of `text` drawn in `family` through the canvas, black on white.
std::vector<std::uint32_t> TextDrawnIn(const std::string& family, std::string_view text) {
  constexpr int kWidth = 240;
  constexpr int kHeight = 40;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  {
    Gdiplus::Graphics graphics(dc);
    loopchart::win32::GdiPlusCanvas canvas(graphics, 1.0);
    canvas.FillRect({0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    canvas.SetFont({family, 22, false});
    canvas.DrawText({4, 4}, text, {0, 0, 0, 255}, HorizontalAlign::Left, VerticalAlign::Top);
  }
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> drawn(pixels, pixels + kWidth * kHeight);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return drawn;
}

std::string FamilyName(const Gdiplus::FontFamily& family) {
  WCHAR name[LF_FACESIZE] = {};
  family.GetFamilyName(name);
  return loopchart::win32::Utf8(name);
}

// A missing family falls back to the system's sans-serif face first, and to another installed
// family only where that face is missing: its texts look as the sans-serif face's do, not as
// those of the family GDI+ lists first.
TEST(Win32GdiPlusCanvas, TextsInAMissingFamilyAreDrawnInTheSansSerifFaceBeforeAnyOther) {
  Gdiplus::GpFontFamily* sans_serif = nullptr;
  ASSERT_EQ(Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&sans_serif), Gdiplus::Ok)
      << "the system has a sans-serif face";
  WCHAR sans_serif_wide[LF_FACESIZE] = {};
  Gdiplus::DllExports::GdipGetFamilyName(sans_serif, sans_serif_wide, LANG_NEUTRAL);
  Gdiplus::DllExports::GdipDeleteFontFamily(sans_serif);
  const std::string sans_serif_name = loopchart::win32::Utf8(sans_serif_wide);
  const Gdiplus::InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  ASSERT_GT(count, 0);
  std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(count));
  INT found = 0;
  ASSERT_EQ(installed.GetFamilies(count, families.data(), &found), Gdiplus::Ok);
  std::string first_installed;
  for (INT i = 0; i < found && first_installed.empty(); ++i) {
    const auto& family = families[static_cast<std::size_t>(i)];
    if (family.IsAvailable() && family.IsStyleAvailable(Gdiplus::FontStyleRegular)) {
      first_installed = FamilyName(family);
    }
  }
  ASSERT_FALSE(first_installed.empty());

  constexpr std::string_view kText = "0 to 498 Signal";
  const std::vector<std::uint32_t> in_sans_serif = TextDrawnIn(sans_serif_name, kText);
  ASSERT_NE(in_sans_serif, TextDrawnIn(first_installed, kText))
      << "the case needs the first installed family (" << first_installed
      << ") to look unlike the sans-serif face (" << sans_serif_name << ")";
  for (const char* missing : {"No Such Family", ""}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(TextDrawnIn(missing, kText), in_sans_serif)
        << "not drawn in the sans-serif face, " << sans_serif_name;
  }
}

// Refuses every form window the thread makes, as the system refuses a window when it is out of
// resources.
LRESULT CALLBACK RefuseFormWindows(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    const LPCWSTR name = create->lpcs->lpszClass;
    if (!IS_INTRESOURCE(name) && std::wstring_view(name) == L"LoopchartForm") return 1;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A form whose window cannot be made fails where it is shown, with a message for the user; the
// program's entry reports it and ends with exit code 0.
TEST(Win32WithoutAWindow, ShowingAFormWhoseWindowCannotBeMadeFailsWithAMessage) {
  const HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseFormWindows, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  TForm form(nullptr);
  form.SetCaption("Refused");
  std::string message;
  try {
    form.Show();
  } catch (const Exception& e) {
    message = e.Message();
  }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(message.find("The window could not be made"), 0u) << message;
  EXPECT_TRUE(MessageBoxes().empty());
}

// Run alone, in a wine prefix that has no font at all (win32.backend.without_fonts): the chart is
// drawn without its texts, the user is told once, and the window works.
TEST(Win32WithoutFonts, TheChartIsDrawnWithoutItsTextsAndTheUserIsToldOnce) {
  std::vector<std::wstring> texts;
  ReportCloser::texts = &texts;
  const UINT_PTR closer = SetTimer(nullptr, 0, 50, ReportCloser::Look);
  MainForm::ResetZoomToStart();
  TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  EXPECT_TRUE(WaitUntil([&] { return !texts.empty(); }));
  for (int tick = 0; tick < 3; ++tick) {
    form->Timer1->PeerTick();
    Settle();
  }
  PostMessageW(WindowOf(*form->TrackBar1), WM_KEYDOWN, VK_END, 1);
  EXPECT_TRUE(WaitUntil([&] { return form->Chart1->BottomAxis().Maximum() == 498.0; }));
  EXPECT_GE(form->Chart1->FramesPainted(), 4);
  delete form;
  Settle();
  KillTimer(nullptr, closer);
  ASSERT_EQ(texts.size(), 1u) << "told once";
  EXPECT_EQ(texts[0].find(L"No font"), 0u);
  EXPECT_NE(texts[0].find(L"\"Tahoma\""), std::wstring::npos) << "the font asked for";
}

// Run alone, where wine's only fonts are the DejaVu families (win32.backend.without_tahoma):
// neither Tahoma nor the system's sans-serif face is there, and the texts are drawn in a family
// that is; nobody is told of a missing font.
TEST(Win32WithoutTahoma, TheChartsTextsAreDrawnInAnInstalledFamily) {
  const Gdiplus::FontFamily tahoma(L"Tahoma");
  ASSERT_FALSE(tahoma.GetLastStatus() == Gdiplus::Ok && tahoma.IsAvailable())
      << "the case the test is for: no Tahoma";
  Gdiplus::GpFontFamily* sans_serif = nullptr;
  ASSERT_NE(Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&sans_serif), Gdiplus::Ok)
      << "and no sans-serif face";

  constexpr int kWidth = 120;
  constexpr int kHeight = 30;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  SizeF extent;
  {
    Gdiplus::Graphics graphics(dc);
    loopchart::win32::GdiPlusCanvas canvas(graphics, 1.0);
    canvas.FillRect({0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    canvas.SetFont({"Tahoma", 11, false});
    extent = canvas.TextExtent("0 to 498");
    canvas.DrawText({4, 4}, "0 to 498", {0, 0, 0, 255}, HorizontalAlign::Left, VerticalAlign::Top);
  }
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  const auto inked = std::count_if(pixels, pixels + kWidth * kHeight, [](std::uint32_t pixel) {
    return (pixel & 0xFF) < 128;  // dark: text, not the white ground
  });
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  EXPECT_GT(extent.width, 20.0);
  EXPECT_GT(extent.height, 11.0);
  EXPECT_GT(inked, 20) << "the text's pixels";

  std::vector<std::wstring> texts;
  ReportCloser::texts = &texts;
  const UINT_PTR closer = SetTimer(nullptr, 0, 50, ReportCloser::Look);
  MainForm::ResetZoomToStart();
  const int shown_before = Application->ReportsShown();
  TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  for (int tick = 0; tick < 3; ++tick) {
    form->Timer1->PeerTick();
    UpdateWindow(WindowOf(*form->Chart1));
    Settle();
  }
  EXPECT_GE(form->Chart1->FramesPainted(), 3);
  const int shown = Application->ReportsShown() - shown_before;
  delete form;
  Settle();
  KillTimer(nullptr, closer);
  EXPECT_TRUE(texts.empty()) << "told: " << (texts.empty() ? std::wstring() : texts[0]);
  EXPECT_EQ(shown, 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // As the program's manifest declares (wine may have made the process aware already).
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const ApplicationSession session;
  Application->Initialize();
  return RUN_ALL_TESTS();
}
