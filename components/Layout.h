#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Colors.h"
#include "components/Component.h"
#include "components/Exception.h"

class TForm;

// The stored layout of a window: a text applied when the window is built.
//
//   # a comment runs to the end of the line
//   Form1: TForm1 {                      an object: its name, its class, its body
//     Caption = "Form1"                  a string ("..." with \" \\ \n escapes)
//     ClientWidth = 852                  an integer; -11 and 2.5 and 1e3 are numbers too
//     Color = clBtnFace                  an identifier: True/False, enum values, colour names
//     Font.Height = -11                  nested settings by dotted name
//     Anchors = [akLeft, akRight]        a set of identifiers
//     Title.Text = ("TChart")            a list of strings
//     Data = <00FA000000 ...>            binary data in hexadecimal
//     OnChange = TrackBar1Change         an event, bound to the handler method of that name
//     TrackBar1: TTrackBar { ... }       a nested object: owned by the form, placed inside this one
//   }
//
// Every object is created by class name, every setting must be known to its
// class, and every handler and published member must exist. Any fault throws
// ELayoutError naming the line, the object and the reason; nothing is ignored.

class ELayoutError : public Exception {
 public:
  using Exception::Exception;
};

struct LayoutValue {
  enum class Kind { Integer, Number, String, Identifier, Set, StringList, Bytes };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  double number = 0.0;
  std::string text;                // String, Identifier
  std::vector<std::string> items;  // Set, StringList
  std::vector<std::uint8_t> bytes;

  static std::string_view KindName(Kind kind);
};

struct LayoutProperty {
  std::string name;
  LayoutValue value;
  int line = 0;
};

struct LayoutObject {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Parses the text alone; throws ELayoutError for any syntax fault.
LayoutObject ParseLayout(std::string_view text);

class LayoutContext;

// The settings a class accepts, each with the code that applies a value.
// A table may extend the table of a base class.
class LayoutPropertyTable {
 public:
  using Setter = std::function<void(TComponent&, const LayoutValue&, LayoutContext&)>;

  explicit LayoutPropertyTable(const LayoutPropertyTable* base = nullptr) : base_(base) {}

  // Adds a setting for objects of class C.
  template <class C>
  LayoutPropertyTable& Add(std::string name,
                           std::function<void(C&, const LayoutValue&, LayoutContext&)> apply) {
    setters_[std::move(name)] = [apply = std::move(apply)](TComponent& component,
                                                           const LayoutValue& value,
                                                           LayoutContext& context) {
      apply(static_cast<C&>(component), value, context);
    };
    return *this;
  }

  const Setter* Find(std::string_view name) const;

 private:
  const LayoutPropertyTable* base_;
  std::map<std::string, Setter, std::less<>> setters_;
};

// How the layout reader creates a class and sets its settings.
struct ComponentClassInfo {
  std::string_view name;
  TComponent* (*create)(TComponent* owner);
  const LayoutPropertyTable& (*properties)();
};

template <class C>
const ComponentClassInfo& ClassInfoOf() {
  static const ComponentClassInfo info{
      C::kClassName, [](TComponent* owner) -> TComponent* { return new C(owner); },
      &C::LayoutProperties};
  return info;
}

// Classes a layout may name besides the published members' classes.
void RegisterComponentClass(const ComponentClassInfo& info);

// A form class's published fields (filled with the component of that name)
// and handler methods (bound to events by name). The field types are also the
// classes the layout may create.
class LayoutPublishedMembers {
 public:
  template <class Form, class C>
  LayoutPublishedMembers& Field(std::string name, C* Form::*member) {
    fields_.push_back({std::move(name), &ClassInfoOf<C>(),
                       [member](TForm& form, TComponent* component) {
                         auto* typed = dynamic_cast<C*>(component);
                         if (typed == nullptr) return false;
                         static_cast<Form&>(form).*member = typed;
                         return true;
                       },
                       [member](const TForm& form) {
                         return static_cast<const Form&>(form).*member != nullptr;
                       }});
    return *this;
  }

  template <class Form>
  LayoutPublishedMembers& Method(std::string name, void (Form::*method)(TObject*)) {
    methods_.push_back({std::move(name), [method](TForm& form) -> TNotifyEvent {
                          auto* target = &static_cast<Form&>(form);
                          return [target, method](TObject* sender) { (target->*method)(sender); };
                        }});
    return *this;
  }

  struct FieldEntry {
    std::string name;
    const ComponentClassInfo* class_info;
    std::function<bool(TForm&, TComponent*)> assign;
    std::function<bool(const TForm&)> filled;
  };
  struct MethodEntry {
    std::string name;
    std::function<TNotifyEvent(TForm&)> bind;
  };
  const std::vector<FieldEntry>& Fields() const { return fields_; }
  const std::vector<MethodEntry>& Methods() const { return methods_; }

 private:
  std::vector<FieldEntry> fields_;
  std::vector<MethodEntry> methods_;
};

// What a setter may ask while the layout is applied.
class LayoutContext {
 public:
  LayoutContext(TForm& root, const LayoutPublishedMembers* published)
      : root_(root), published_(published) {}

  // The handler method of that name, bound to the form; throws for an unknown name.
  TNotifyEvent Handler(std::string_view name) const;
  const ComponentClassInfo* FindClass(std::string_view name) const;
  TForm& Root() const { return root_; }
  const LayoutPublishedMembers* Published() const { return published_; }

 private:
  TForm& root_;
  const LayoutPublishedMembers* published_;
};

// Applies `text` to `form`: see the format above. On failure the components
// created so far stay owned by the form (and go with it) and ELayoutError is thrown.
void ApplyLayout(TForm& form, std::string_view text, const LayoutPublishedMembers* published);

// Value readers for setters: each throws ELayoutError("expected ..., found ..."), and
// those with a valid range name it ("-5 is out of range: expected 0 or more").
namespace layout {
int Integer(const LayoutValue& value);
int IntegerAtLeast(const LayoutValue& value, int minimum);
int IntegerOneOf(const LayoutValue& value, std::span<const int> valid);
// A reader of integers from `minimum` up, for Setting and Stored.
inline auto AtLeast(int minimum) {
  return [minimum](const LayoutValue& value) { return IntegerAtLeast(value, minimum); };
}
double Number(const LayoutValue& value);
bool Boolean(const LayoutValue& value);
const std::string& String(const LayoutValue& value);
const std::string& Identifier(const LayoutValue& value);
TColor Color(const LayoutValue& value);
const std::vector<std::string>& Strings(const LayoutValue& value);
const std::vector<std::string>& Set(const LayoutValue& value);
const std::vector<std::uint8_t>& Bytes(const LayoutValue& value);

template <class E>
using EnumNames = std::initializer_list<std::pair<std::string_view, E>>;

// The enumeration value called `name` (an identifier, or an element of a set).
template <class E>
E EnumNamed(std::string_view name, EnumNames<E> names) {
  for (const auto& [known, e] : names) {
    if (known == name) return e;
  }
  std::string expected;
  for (const auto& entry : names) {
    expected += (expected.empty() ? "" : ", ") + std::string(entry.first);
  }
  throw ELayoutError("unknown value " + std::string(name) + ": expected one of " + expected);
}

// An enumeration's value from its identifier.
template <class E>
E Enum(const LayoutValue& value, EnumNames<E> names) {
  return EnumNamed(Identifier(value), names);
}

// The code that applies one setting to an object of class C.
template <class C>
using Apply = std::function<void(C&, const LayoutValue&, LayoutContext&)>;

// A setting whose value goes through `read` into the setter `set`.
template <class C, class T, class Read>
Apply<C> Setting(void (C::*set)(T), Read read) {
  return [set, read](C& object, const LayoutValue& value, LayoutContext&) {
    (object.*set)(read(value));
  };
}

// A setting kept in the field that `field` returns (a reference into the object), read by `read`.
template <class C, class Field, class Read>
Apply<C> Stored(Field field, Read read) {
  return [field, read](C& object, const LayoutValue& value, LayoutContext&) {
    field(object) = read(value);
  };
}
}  // namespace layout
