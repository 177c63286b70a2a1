// An Active Accessibility client in a process of its own, as a screen reader is one: reads the
// client objects of the windows it is given and prints what it read, one line a window.
//
//   read <window>...               role, name, value, description and state of each
//   hold <window> <held> <gone>    takes the window's object, sets the event named <held>, waits
//                                  for the one named <gone>, then asks the object for its name
//                                  again and prints the result, which must be an error
//
// Windows are given as hexadecimal handles. Exit code 0 when everything went as described; 2
// when a window's object could not be had, 3 when a held object still answered, 1 for a bad
// command line.
#include "components/win32/WindowsApi.h"

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

HWND WindowArgument(const wchar_t* text) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(text, nullptr, 16)));
}

IAccessible* ClientObject(HWND window) {
  void* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible), &object))) {
    return nullptr;
  }
  return static_cast<IAccessible*>(object);
}

// The text as read, or "-" for none and the error's code for a failure.
std::wstring Text(HRESULT result, BSTR text) {
  std::wstring read;
  if (result == S_OK && text != nullptr) {
    read.assign(text, SysStringLen(text));
  } else if (SUCCEEDED(result)) {
    read = L"-";
  } else {
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08lx", static_cast<unsigned long>(result));
    read = code;
  }
  SysFreeString(text);
  return read;
}

std::wstring States(LONG state) {
  std::wstring words;
  const struct {
    LONG flag;
    const wchar_t* word;
  } names[] = {{STATE_SYSTEM_FOCUSABLE, L"focusable"},
               {STATE_SYSTEM_FOCUSED, L"focused"},
               {STATE_SYSTEM_INVISIBLE, L"invisible"},
               {STATE_SYSTEM_UNAVAILABLE, L"unavailable"}};
  for (const auto& name : names) {
    if ((state & name.flag) == 0) continue;
    if (!words.empty()) words += L',';
    words += name.word;
  }
  return words.empty() ? L"-" : words;
}

void Print(const std::wstring& line) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), size,
                      nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
}

// "role=51 name=… value=… description=… state=…"
std::wstring Read(IAccessible& object) {
  VARIANT role;
  VariantInit(&role);
  VARIANT state;
  VariantInit(&state);
  BSTR name = nullptr;
  BSTR value = nullptr;
  BSTR description = nullptr;
  const bool role_read = SUCCEEDED(object.get_accRole(Self(), &role)) && role.vt == VT_I4;
  const HRESULT name_read = object.get_accName(Self(), &name);
  const HRESULT value_read = object.get_accValue(Self(), &value);
  const HRESULT description_read = object.get_accDescription(Self(), &description);
  const bool state_read = SUCCEEDED(object.get_accState(Self(), &state)) && state.vt == VT_I4;
  return L"role=" + (role_read ? std::to_wstring(role.lVal) : std::wstring(L"?")) + L" name=" +
         Text(name_read, name) + L" value=" + Text(value_read, value) + L" description=" +
         Text(description_read, description) + L" state=" +
         (state_read ? States(state.lVal) : std::wstring(L"?"));
}

int ReadEach(int count, wchar_t** windows) {
  for (int i = 0; i < count; ++i) {
    IAccessible* object = ClientObject(WindowArgument(windows[i]));
    if (object == nullptr) return 2;
    Print(Read(*object));
    object->Release();
  }
  return 0;
}

int HoldPastTheWindow(HWND window, const wchar_t* held_name, const wchar_t* gone_name) {
  IAccessible* object = ClientObject(window);
  if (object == nullptr) return 2;
  HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, held_name);
  HANDLE gone = OpenEventW(SYNCHRONIZE, FALSE, gone_name);
  if (held == nullptr || gone == nullptr) return 1;
  SetEvent(held);
  WaitForSingleObject(gone, 60000);
  BSTR name = nullptr;
  const HRESULT result = object->get_accName(Self(), &name);
  Print(L"after the window: " + Text(result, name));
  object->Release();  // what a client does at the end, whatever became of the object
  CloseHandle(held);
  CloseHandle(gone);
  return FAILED(result) ? 0 : 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int result = 1;
  if (argc >= 3 && std::wstring_view(argv[1]) == L"read") {
    result = ReadEach(argc - 2, argv + 2);
  } else if (argc == 5 && std::wstring_view(argv[1]) == L"hold") {
    result = HoldPastTheWindow(WindowArgument(argv[2]), argv[3], argv[4]);
  }
  std::fflush(stdout);
  CoUninitialize();
  return result;
}
