#include "components/win32/Win32AccessibleObject.h"

#include <new>
#include <utility>

#include "components/Control.h"
#include "components/win32/Utf16.h"

namespace loopchart::win32::detail {
namespace {

LONG SystemRole(backend::AccessibleRole role) {
  switch (role) {
    case backend::AccessibleRole::Slider: return ROLE_SYSTEM_SLIDER;
    case backend::AccessibleRole::Chart: return ROLE_SYSTEM_CHART;
    case backend::AccessibleRole::Window: return ROLE_SYSTEM_WINDOW;
    case backend::AccessibleRole::Client: break;
  }
  return ROLE_SYSTEM_CLIENT;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A text as IAccessible gives it: an empty one is none.
HRESULT GiveText(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A text of the control, as it is now; no exception leaves a COM method.
template <class Read>
HRESULT GiveControlText(Read read, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    return GiveText(Utf16(read()), out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GiveNumber(LONG number, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = number;
  return S_OK;
}

}  // namespace

AccessibleObject* AccessibleObject::Create(HWND window, const TControl& control, ValueText value) {
  return new AccessibleObject(window, control, std::move(value));
}

AccessibleObject::AccessibleObject(HWND window, const TControl& control, ValueText value)
    : window_(window),
      role_(SystemRole(control.AccessibleRole())),
      value_(std::move(value)),
      control_(&control) {}

AccessibleObject::~AccessibleObject() {
  if (proxy_ != nullptr) proxy_->Release();
  if (type_info_ != nullptr) type_info_->Release();
}

void AccessibleObject::Disconnect() {
  if (window_ == nullptr) return;
  window_ = nullptr;
  value_ = nullptr;
  control_ = nullptr;
  if (proxy_ != nullptr) {
    proxy_->Release();
    proxy_ = nullptr;
  }
  // Releases what the stubs of other processes' clients hold; their calls fail from now on.
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

IAccessible* AccessibleObject::Proxy() {
  if (window_ != nullptr && proxy_ == nullptr) {
    void* proxy = nullptr;
    if (SUCCEEDED(
            CreateStdAccessibleObject(window_, OBJID_CLIENT, __uuidof(IAccessible), &proxy))) {
      proxy_ = static_cast<IAccessible*>(proxy);
    }
  }
  return proxy_;
}

ITypeInfo* AccessibleObject::TypeInfo() {
  if (type_info_ == nullptr) {
    // The Active Accessibility type library (oleacc's), version 1.1.
    constexpr GUID kAccessibilityLibrary = {
        0x1ea4dbf0, 0x3c3b, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    ITypeLib* library = nullptr;
    if (SUCCEEDED(LoadRegTypeLib(kAccessibilityLibrary, 1, 1, LOCALE_NEUTRAL, &library))) {
      library->GetTypeInfoOfGuid(__uuidof(IAccessible), &type_info_);
      library->Release();
    }
  }
  return type_info_;
}

HRESULT AccessibleObject::NoProxy() const {
  return window_ == nullptr ? CO_E_OBJNOTCONNECTED : E_FAIL;
}

// ---- IUnknown ----

HRESULT STDMETHODCALLTYPE AccessibleObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
      IsEqualIID(iid, __uuidof(IAccessible))) {
    *object = static_cast<IAccessible*>(this);
  } else if (IsEqualIID(iid, __uuidof(IOleWindow))) {
    *object = static_cast<IOleWindow*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE AccessibleObject::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE AccessibleObject::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// ---- IDispatch ----

HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = TypeInfo() != nullptr ? 1 : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  ITypeInfo* const type_info = TypeInfo();
  if (type_info == nullptr) return TYPE_E_CANTLOADLIBRARY;
  type_info->AddRef();
  *info = type_info;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                                          DISPID* ids) {
  ITypeInfo* const type_info = TypeInfo();
  if (type_info == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return DispGetIDsOfNames(type_info, names, count, ids);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::Invoke(DISPID id, REFIID, LCID, WORD flags,
                                                   DISPPARAMS* parameters, VARIANT* result,
                                                   EXCEPINFO* exception, UINT* argument_error) {
  ITypeInfo* const type_info = TypeInfo();
  if (type_info == nullptr) return TYPE_E_CANTLOADLIBRARY;
  // Calls this object's own IAccessible methods, as the type information describes them.
  return DispInvoke(static_cast<IAccessible*>(this), type_info, id, flags, parameters, result,
                    exception, argument_error);
}

// ---- IAccessible, answered here ----

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accName(VARIANT child, BSTR* name) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return GiveControlText([this] { return control_->AccessibleName(); }, name);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accValue(VARIANT child, BSTR* value) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  const std::optional<std::wstring> text = value_ ? value_() : std::nullopt;
  if (!text) return DISP_E_MEMBERNOTFOUND;
  return GiveText(*text, value);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accDescription(VARIANT child, BSTR* description) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return GiveControlText([this] { return control_->AccessibleDescription(); }, description);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accRole(VARIANT child, VARIANT* role) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return GiveNumber(role_, role);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accState(VARIANT child, VARIANT* state) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // Every control here takes the focus while it is enabled: by Tab, or by a press on it.
  LONG flags = 0;
  if (!IsWindowVisible(window_)) flags |= STATE_SYSTEM_INVISIBLE;
  if (IsWindowEnabled(window_)) {
    flags |= STATE_SYSTEM_FOCUSABLE;
  } else {
    flags |= STATE_SYSTEM_UNAVAILABLE;
  }
  if (GetFocus() == window_) flags |= STATE_SYSTEM_FOCUSED;
  return GiveNumber(flags, state);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accLocation(LONG* left, LONG* top, LONG* width,
                                                        LONG* height, VARIANT child) {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  // The client area in screen pixels.
  RECT client;
  if (!GetClientRect(window_, &client)) return E_FAIL;
  MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  *left = client.left;
  *top = client.top;
  *width = client.right - client.left;
  *height = client.bottom - client.top;
  return S_OK;
}

// ---- IAccessible, the standard proxy's answers ----

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accParent(IDispatch** parent) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accParent(parent);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accChildCount(LONG* count) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accChildCount(count);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accChild(VARIANT child, IDispatch** object) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accChild(child, object);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accHelp(VARIANT child, BSTR* help) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accHelp(child, help);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accHelpTopic(BSTR* help_file, VARIANT child,
                                                             LONG* topic) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accHelpTopic(help_file, child, topic);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accKeyboardShortcut(child, shortcut);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accFocus(VARIANT* focus) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accFocus(focus);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accSelection(VARIANT* selection) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accSelection(selection);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (IAccessible* proxy = Proxy()) return proxy->get_accDefaultAction(child, action);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accSelect(LONG flags, VARIANT child) {
  if (IAccessible* proxy = Proxy()) return proxy->accSelect(flags, child);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accNavigate(LONG direction, VARIANT start,
                                                        VARIANT* end) {
  if (IAccessible* proxy = Proxy()) return proxy->accNavigate(direction, start, end);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (IAccessible* proxy = Proxy()) return proxy->accHitTest(x, y, child);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accDoDefaultAction(VARIANT child) {
  if (IAccessible* proxy = Proxy()) return proxy->accDoDefaultAction(child);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::put_accName(VARIANT child, BSTR name) {
  if (IAccessible* proxy = Proxy()) return proxy->put_accName(child, name);
  return NoProxy();
}

HRESULT STDMETHODCALLTYPE AccessibleObject::put_accValue(VARIANT child, BSTR value) {
  if (IAccessible* proxy = Proxy()) return proxy->put_accValue(child, value);
  return NoProxy();
}

// ---- IOleWindow ----

HRESULT STDMETHODCALLTYPE AccessibleObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return window_ != nullptr ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

}  // namespace loopchart::win32::detail
