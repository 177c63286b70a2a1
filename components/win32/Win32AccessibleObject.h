#pragma once

#include "components/win32/WindowsApi.h"

#include <oleacc.h>

#include <functional>
#include <optional>
#include <string>

#include "components/Backend.h"

class TControl;

namespace loopchart::win32::detail {

// A control's window as Active Accessibility clients read it (its OBJID_CLIENT object): the
// control's role, the name and description the control gives (read from the control at each
// call), its value where it has one, its state and its place on the screen. Everything else (the
// parent, navigation, hit tests, the focused object, selection, default actions, keyboard shortcut,
// help) is the answer of the system's standard proxy for the same window. No children: any other
// child id is E_INVALIDARG.
//
// Lives in the single-threaded apartment of the window's thread, so every call comes on that
// thread, also from clients in other processes. Once disconnected (the window or the control's
// peer is gone) every method fails with CO_E_OBJNOTCONNECTED and clients in other processes are
// cut off; the object itself lives on until its last reference is released.
//
// IDispatch is answered from the type information of the system's Active Accessibility type
// library, for clients that call by name (scripts); without it, the IDispatch calls fail and the
// IAccessible methods still answer.
//
// COM interfaces have no virtual destructor: the object is deleted by its own Release alone, as
// what it is, never through an interface pointer.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class AccessibleObject final : public IAccessible, public IOleWindow {
 public:
  // The value as text, or none for a control that has no value.
  using ValueText = std::function<std::optional<std::wstring>()>;

  // A new object for `window`, which shows `control`, with one reference: the caller's. The
  // control outlives the object's connection.
  static AccessibleObject* Create(HWND window, const TControl& control, ValueText value);

  // From now on every call fails, here and in other processes, and the control is not read again.
  void Disconnect();

  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override;

  // IAccessible: answered here
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override;

  // IAccessible: the standard proxy's answers
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* help_file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

  // IOleWindow: the window, for WindowFromAccessibleObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

 private:
  AccessibleObject(HWND window, const TControl& control, ValueText value);
  // Only Release deletes it.
  ~AccessibleObject();

  // The standard proxy of the window, made when first asked for; null once disconnected or
  // when the system gives none.
  IAccessible* Proxy();
  // What a call the proxy would answer gets without one.
  HRESULT NoProxy() const;
  // IAccessible's type information, loaded when first asked for; null when the system has none.
  ITypeInfo* TypeInfo();

  LONG references_ = 1;
  HWND window_;
  LONG role_;
  ValueText value_;
  const TControl* control_;  // null once disconnected
  IAccessible* proxy_ = nullptr;
  ITypeInfo* type_info_ = nullptr;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace loopchart::win32::detail
