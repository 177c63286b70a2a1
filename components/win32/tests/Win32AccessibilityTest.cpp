// The program's window as Active Accessibility clients read it on the Windows API backend: a
// client in this process, a client in another process (AccessibilityClient.cpp), and the events
// an event hook hears. Real windows, real common controls, messages through the backend's loop.
#include <gtest/gtest.h>

#include "components/win32/WindowsApi.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "components/Application.h"
#include "components/Form.h"
#include "components/TrackBar.h"
#include "components/win32/Win32Backend.h"
#include "components/win32/tests/Win32TestLoop.h"
#include "ui/MainForm.h"

using loopchart::win32::WindowOf;
using loopchart::win32::testing_support::Settle;
using loopchart::win32::testing_support::WaitUntil;

namespace {

constexpr wchar_t kSliderName[] = L"Zoom of the horizontal axis, in per cent";

std::wstring ChartDescription(const std::wstring& shown) {
  return L"Series1, 250 points. Horizontal axis shown: " + shown + L". Values: 757.5 to 1982.5.";
}

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
using AccessiblePtr = std::unique_ptr<IAccessible, Release>;

// What AccessibleObjectFromWindow gives for the window's client area, as a screen reader asks.
AccessiblePtr ClientObject(HWND window) {
  void* object = nullptr;
  const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                    __uuidof(IAccessible), &object);
  EXPECT_EQ(result, S_OK);
  return AccessiblePtr(static_cast<IAccessible*>(object));
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// A text read from an accessible object: the text, or "(none)" when the object has none.
std::wstring Taken(HRESULT result, BSTR text) {
  std::wstring read = result == S_OK && text != nullptr ? std::wstring(text, SysStringLen(text))
                      : SUCCEEDED(result)               ? L"(none)"
                                                        : L"(failed)";
  SysFreeString(text);
  return read;
}

std::wstring Name(IAccessible& object) {
  BSTR text = nullptr;
  const HRESULT result = object.get_accName(Self(), &text);
  return Taken(result, text);
}
std::wstring Value(IAccessible& object) {
  BSTR text = nullptr;
  const HRESULT result = object.get_accValue(Self(), &text);
  return Taken(result, text);
}
std::wstring Description(IAccessible& object) {
  BSTR text = nullptr;
  const HRESULT result = object.get_accDescription(Self(), &text);
  return Taken(result, text);
}
LONG Number(HRESULT (*read)(IAccessible&, VARIANT*), IAccessible& object) {
  VARIANT number;
  VariantInit(&number);
  EXPECT_EQ(read(object, &number), S_OK);
  EXPECT_EQ(number.vt, VT_I4);
  return number.vt == VT_I4 ? number.lVal : -1;
}
LONG Role(IAccessible& object) {
  return Number([](IAccessible& o, VARIANT* out) { return o.get_accRole(Self(), out); }, object);
}
LONG State(IAccessible& object) {
  return Number([](IAccessible& o, VARIANT* out) { return o.get_accState(Self(), out); }, object);
}

// The program's window as the main form, shown, with the zoom's state as at the start of a run.
class Win32AccessibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    MainForm::ResetZoomToStart();
    Application->CreateForm(form);
    form->Timer1->SetEnabled(false);  // the scrolling changes no text; ticks come from the tests
    form->Show();
    SetForegroundWindow(WindowOf(*form));
    Settle();
    slider = WindowOf(*form->TrackBar1);
    chart = WindowOf(*form->Chart1);
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    Settle();
  }

  void PressKey(WPARAM key) {
    PostMessageW(slider, WM_KEYDOWN, key, 1);
    PostMessageW(slider, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Settle();
  }

  TForm1* form = nullptr;
  HWND slider = nullptr;
  HWND chart = nullptr;
};

// ---- a client in this process ----

TEST_F(Win32AccessibilityTest,
       AClientReadsANamedSliderWithItsValueAndADescribedChartAsTheZoomMoves) {
  const AccessiblePtr zoom = ClientObject(slider);
  const AccessiblePtr plot = ClientObject(chart);
  ASSERT_TRUE(zoom && plot);
  EXPECT_EQ(Role(*zoom), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(Name(*zoom), kSliderName);
  EXPECT_EQ(Description(*zoom), L"(none)");
  EXPECT_EQ(Role(*plot), ROLE_SYSTEM_CHART);
  EXPECT_EQ(Name(*plot), L"TChart");
  EXPECT_EQ(Value(*plot), L"(failed)") << "a chart has no value";

  struct Moment {
    const char* name;
    WPARAM key;  // 0: none
    const wchar_t* value;
    const wchar_t* shown;
  };
  const Moment moments[] = {{"at the start", 0, L"100", L"0 to 249"},
                            {"after End", VK_END, L"200", L"0 to 498"},
                            {"after Home", VK_HOME, L"1", L"0 to 2.49"},
                            {"after Page Down", VK_NEXT, L"11", L"0 to 27.39"}};
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    if (moment.key != 0) PressKey(moment.key);
    // The objects a client took at the start follow, and so do new ones.
    EXPECT_EQ(Value(*zoom), moment.value);
    EXPECT_EQ(Value(*ClientObject(slider)), moment.value);
    EXPECT_EQ(Description(*plot), ChartDescription(moment.shown));
    EXPECT_EQ(Description(*ClientObject(chart)), ChartDescription(moment.shown));
  }
}

TEST_F(Win32AccessibilityTest, TheStateAndPlaceAreTheWindowsAndTheRestIsTheSystemsAnswer) {
  const AccessiblePtr zoom = ClientObject(slider);
  const AccessiblePtr plot = ClientObject(chart);
  ASSERT_TRUE(zoom && plot);
  ASSERT_EQ(GetFocus(), slider);
  EXPECT_EQ(State(*zoom), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(State(*plot), STATE_SYSTEM_FOCUSABLE) << "it hands the focus on";

  // The place: the client area in screen pixels.
  for (const HWND window : {slider, chart}) {
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    LONG left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(ClientObject(window)->accLocation(&left, &top, &width, &height, Self()), S_OK);
    EXPECT_EQ(left, client.left);
    EXPECT_EQ(top, client.top);
    EXPECT_EQ(width, client.right - client.left);
    EXPECT_EQ(height, client.bottom - client.top);
    EXPECT_GT(width, 0);
  }

  // What the object does not answer itself comes from the system's proxy of the same window:
  // its parent (the window's own object) and its children, none.
  IDispatch* parent = nullptr;
  ASSERT_EQ(plot->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  parent->Release();
  LONG children = -1;
  EXPECT_EQ(plot->get_accChildCount(&children), S_OK);
  EXPECT_EQ(children, 0);
  HWND found = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(plot.get(), &found), S_OK);
  EXPECT_EQ(found, chart);

  // A child id it does not have.
  VARIANT child = Self();
  child.lVal = 1;
  BSTR text = nullptr;
  EXPECT_EQ(plot->get_accName(child, &text), E_INVALIDARG);

  form->Chart1->SetVisible(false);
  Settle();
  EXPECT_EQ(State(*plot), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE);
}

// A client that calls by name (a script) reads the same through IDispatch, and the type
// information it is given is IAccessible's.
TEST_F(Win32AccessibilityTest, AClientCallingByNameReadsTheSameThroughIDispatch) {
  const AccessiblePtr plot = ClientObject(chart);
  ASSERT_TRUE(plot);
  IDispatch& by_name = *plot;
  UINT count = 0;
  ASSERT_EQ(by_name.GetTypeInfoCount(&count), S_OK);
  ASSERT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(by_name.GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, __uuidof(IAccessible)));
  info->ReleaseTypeAttr(attributes);
  info->Release();

  struct Property {
    const wchar_t* name;
    VARTYPE type;
    std::wstring text;  // for a string
    LONG number;        // for a number
  };
  const Property properties[] = {
      {L"accName", VT_BSTR, L"TChart", 0},
      {L"accDescription", VT_BSTR, ChartDescription(L"0 to 249"), 0},
      {L"accRole", VT_I4, {}, ROLE_SYSTEM_CHART},
  };
  for (const Property& property : properties) {
    SCOPED_TRACE(std::string(property.name, property.name + std::wcslen(property.name)));
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(property.name);
    ASSERT_EQ(by_name.GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    VARIANT child = Self();
    DISPPARAMS parameters{&child, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(by_name.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &parameters,
                             &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, property.type);
    if (property.type == VT_BSTR) {
      EXPECT_EQ(std::wstring(result.bstrVal, SysStringLen(result.bstrVal)), property.text);
    } else {
      EXPECT_EQ(result.lVal, property.number);
    }
    VariantClear(&result);
  }
}

TEST_F(Win32AccessibilityTest, AnObjectHeldPastItsWindowAnswersEveryCallWithAnError) {
  AccessiblePtr zoom = ClientObject(slider);
  AccessiblePtr plot = ClientObject(chart);
  ASSERT_TRUE(zoom && plot);
  delete form;
  form = nullptr;
  Settle();
  for (IAccessible* held : {zoom.get(), plot.get()}) {
    BSTR text = nullptr;
    EXPECT_TRUE(FAILED(held->get_accName(Self(), &text)));
    EXPECT_EQ(text, nullptr);
    VARIANT role;
    VariantInit(&role);
    EXPECT_TRUE(FAILED(held->get_accRole(Self(), &role)));
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(FAILED(held->accLocation(&left, &top, &width, &height, Self())));
    IDispatch* parent = nullptr;
    EXPECT_TRUE(FAILED(held->get_accParent(&parent))) << "nor the proxy of a window gone";
    VARIANT hit;
    VariantInit(&hit);
    EXPECT_TRUE(FAILED(held->accHitTest(0, 0, &hit)));
  }
  zoom.reset();  // the last references go: no crash, nothing left behind
  plot.reset();
}

// ---- a client in another process ----

// Runs the accessibility client with `arguments` while this thread's loop runs, which answers
// its calls; what it printed, or a note of how it ended when that was not with exit code 0.
// `while_running` is given a test of whether the client still runs.
std::string RunClient(const std::wstring& arguments,
                      const std::function<void(const std::function<bool()>&)>& while_running = {}) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring client(path);
  client.replace(client.find_last_of(L'\\') + 1, std::wstring::npos,
                 L"win32_accessibility_client.exe");

  SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  if (!CreatePipe(&output_read, &output_write, &inherited, 1 << 16)) return "no pipe";
  SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output_write;
  startup.hStdError = output_write;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring command = L"\"" + client + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(client.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process) != FALSE;
  CloseHandle(output_write);
  if (!started) {
    CloseHandle(output_read);
    return "the client did not start";
  }
  const auto running = [&] { return WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0; };
  if (while_running) while_running(running);
  const bool ended = WaitUntil([&] { return !running(); }, 60000);
  DWORD exit_code = 0;
  if (!ended) TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string printed;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(output_read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    printed.append(buffer, got);
  }
  CloseHandle(output_read);
  printed.erase(std::remove(printed.begin(), printed.end(), '\r'), printed.end());
  if (!ended) return printed + "(still running after 60 s)";
  if (exit_code != 0) return printed + "(exit code " + std::to_string(exit_code) + ")";
  return printed;
}

std::wstring Handle(HWND window) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%llx",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}

TEST_F(Win32AccessibilityTest, AClientInAnotherProcessReadsTheSameAtTheStartAndAfterEnd) {
  const auto read = [&] { return RunClient(L"read " + Handle(slider) + L" " + Handle(chart)); };
  const std::string slider_line = "role=51 name=Zoom of the horizontal axis, in per cent value=";
  const std::string chart_line =
      "role=17 name=TChart value=0x80020003 description=Series1, 250 "
      "points. Horizontal axis shown: ";
  EXPECT_EQ(read(), slider_line + "100 description=- state=focusable,focused\n" + chart_line +
                        "0 to 249. Values: 757.5 to 1982.5. state=focusable\n");
  PressKey(VK_END);
  EXPECT_EQ(read(), slider_line + "200 description=- state=focusable,focused\n" + chart_line +
                        "0 to 498. Values: 757.5 to 1982.5. state=focusable\n");
}

TEST_F(Win32AccessibilityTest, AClientInAnotherProcessHoldingAnObjectPastItsWindowGetsAnError) {
  const std::wstring tag = std::to_wstring(GetCurrentProcessId());
  const std::wstring held_name = L"loopchart-accessibility-held-" + tag;
  const std::wstring gone_name = L"loopchart-accessibility-gone-" + tag;
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, held_name.c_str());
  HANDLE gone = CreateEventW(nullptr, TRUE, FALSE, gone_name.c_str());
  ASSERT_TRUE(held != nullptr && gone != nullptr);
  const std::string printed = RunClient(
      L"hold " + Handle(chart) + L" " + held_name + L" " + gone_name,
      [&](const std::function<bool()>& running) {
        EXPECT_TRUE(WaitUntil(
            [&] { return WaitForSingleObject(held, 0) == WAIT_OBJECT_0 || !running(); }, 60000));
        delete form;
        form = nullptr;
        Settle();
        SetEvent(gone);
      });
  CloseHandle(held);
  CloseHandle(gone);
  EXPECT_EQ(printed.rfind("after the window: 0x8", 0), 0u) << printed;
  EXPECT_EQ(printed.find("exit code"), std::string::npos) << printed;
  // Cut off from the object, not answered by it (CO_E_OBJNOTCONNECTED is the object's own
  // answer): the stubs that kept it for the other process are gone with the window, and their
  // references with them. (Wine's COM answers RPC_S_UNKNOWN_IF then.)
  EXPECT_EQ(printed.find("0x800401fd"), std::string::npos) << printed;
}

// ---- the events a client hears ----

// The accessibility events raised in this process while it lives, as an out-of-context hook
// hears them: queued, in their order, delivered while the loop runs. Heard is the hook's
// callback: a CALLBACK function (stdcall on i686) captures nothing, so it finds the recording
// through `recording`.
class HeardEvents {
 public:
  HeardEvents() {
    recording = this;
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Heard, GetCurrentProcessId(), 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~HeardEvents() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    recording = nullptr;
  }
  HeardEvents(const HeardEvents&) = delete;
  HeardEvents& operator=(const HeardEvents&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  // Every event raised before the call has been heard: a marker raised now has come through.
  bool CaughtUp(HWND window) {
    ++markers_;
    NotifyWinEvent(kMarker, window, OBJID_CLIENT, CHILDID_SELF);
    return WaitUntil([&] { return heard_markers_ == markers_; });
  }
  // How many `event`s were heard for the client object of `window`, and forgets them.
  int Take(DWORD event, HWND window) {
    int count = 0;
    std::erase_if(heard_, [&](const Event& e) {
      const bool match = e.event == event && e.window == window;
      count += match ? 1 : 0;
      return match;
    });
    return count;
  }
  void Forget() { heard_.clear(); }

 private:
  static constexpr DWORD kMarker = EVENT_AIA_START;
  struct Event {
    DWORD event;
    HWND window;
  };
  static void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                             DWORD, DWORD) {
    if (recording == nullptr || object != OBJID_CLIENT || child != CHILDID_SELF) return;
    if (event == kMarker) {
      ++recording->heard_markers_;
    } else {
      recording->heard_.push_back({event, window});
    }
  }
  static inline HeardEvents* recording = nullptr;

  HWINEVENTHOOK hook_ = nullptr;
  std::vector<Event> heard_;
  int markers_ = 0;
  int heard_markers_ = 0;
};

// A click on the track is heard as the keys are (the conformance suite hears each change of
// every backend once, with the new text, in context). A trackbar that raises its own value
// event (as Windows' does, within the message that moves it; wine's raises none) is not echoed.
TEST_F(Win32AccessibilityTest, AClickOnTheTrackIsHeardOnceAndATrackBarsOwnValueEventIsNotEchoed) {
  HeardEvents heard;
  ASSERT_TRUE(heard.Hooked());
  ASSERT_TRUE(heard.CaughtUp(slider));
  heard.Forget();

  const auto native_value_events = [&] {
    // The zoom handler, with the trackbar's own event before it at each new position.
    form->TrackBar1->OnChange = [&, told = form->TrackBar1->Position()](TObject* sender) mutable {
      if (form->TrackBar1->Position() != told) {
        told = form->TrackBar1->Position();
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, slider, OBJID_CLIENT, CHILDID_SELF);
      }
      form->TrackBar1Change(sender);
    };
  };
  const auto click_right_of_thumb = [&] {
    RECT thumb{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const LPARAM at = MAKELPARAM(thumb.right + 100, (thumb.top + thumb.bottom) / 2);
    PostMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(slider, WM_LBUTTONUP, 0, at);
    Settle();
  };
  struct Change {
    const char* name;
    std::function<void()> make;
    int value_events;        // of the slider
    int description_events;  // of the chart
    int name_events;         // of the chart
  };
  const Change changes[] = {
      {"a click on the track", click_right_of_thumb, 1, 1, 0},
      {"Home, the trackbar telling its own",
       [&] {
         native_value_events();
         PressKey(VK_HOME);
       },
       1, 1, 0},
      {"End, the trackbar telling its own", [&] { PressKey(VK_END); }, 1, 1, 0},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    Settle();
    ASSERT_TRUE(heard.CaughtUp(slider));
    EXPECT_EQ(heard.Take(EVENT_OBJECT_VALUECHANGE, slider), change.value_events);
    EXPECT_EQ(heard.Take(EVENT_OBJECT_DESCRIPTIONCHANGE, chart), change.description_events);
    EXPECT_EQ(heard.Take(EVENT_OBJECT_NAMECHANGE, chart), change.name_events);
    EXPECT_EQ(heard.Take(EVENT_OBJECT_VALUECHANGE, chart), 0);
    EXPECT_EQ(heard.Take(EVENT_OBJECT_DESCRIPTIONCHANGE, slider), 0);
    EXPECT_EQ(heard.Take(EVENT_OBJECT_NAMECHANGE, slider), 0);
    heard.Forget();
  }
  EXPECT_EQ(Value(*ClientObject(slider)), L"200");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const ApplicationSession session;
  Application->Initialize();
  return RUN_ALL_TESTS();
}
