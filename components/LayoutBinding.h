#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "components/Component.h"
#include "components/LayoutText.h"

// How a parsed layout (LayoutText.h) is bound to objects: the settings each class accepts, the
// classes a layout may create, a form class's published members, and the applier that creates
// the objects and applies the settings to them. The binding knows no component class: each class
// brings its own settings table (a static LayoutProperties()), and a class a layout may create by
// name registers itself (ComponentClassRegistration) or is the class of a published member.

class LayoutContext;

// The settings a class accepts, each with the code that applies a value.
// A table may extend the table of a base class.
class LayoutPropertyTable {
 public:
  // Applies one setting's value to an object of the table's class. A plain function: a setting
  // holds no state of its own, so a table is names and functions only.
  using Setter = void (*)(TComponent&, const LayoutValue&, LayoutContext&);

  explicit LayoutPropertyTable(const LayoutPropertyTable* base = nullptr) : base_(base) {}

  // Adds a setting for objects of class C. `name` is kept as it is given and must last as long
  // as the table: a string literal, as every table's names are. `Apply` is a stateless function
  // object (a lambda without captures, or Setting below), called as apply(C&, value), or as
  // apply(C&, value, context) where it needs the context.
  template <class C, class Apply>
  LayoutPropertyTable& Add(std::string_view name, Apply) {
    static_assert(std::is_empty_v<Apply> && std::is_default_constructible_v<Apply>,
                  "a setting's code holds no state");
    const Setter setter = [](TComponent& component, const LayoutValue& value,
                             LayoutContext& context) {
      auto& object = static_cast<C&>(component);
      if constexpr (std::is_invocable_v<const Apply&, C&, const LayoutValue&, LayoutContext&>) {
        Apply{}(object, value, context);
      } else {
        Apply{}(object, value);
      }
    };
    return AddSetter(name, setter);
  }

  // The setter of that name here or in a base table; null for an unknown name.
  Setter Find(std::string_view name) const;

 private:
  LayoutPropertyTable& AddSetter(std::string_view name, Setter setter);

  const LayoutPropertyTable* base_;
  // A class has a dozen settings or so: a search along them is as quick as a map's, and
  // building the list copies no names.
  std::vector<std::pair<std::string_view, Setter>> setters_;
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

// Classes a layout may name besides the published members' classes. A class registers itself
// with a ComponentClassRegistration at namespace scope in its own source file; it is known once
// that file is part of the program, which it is wherever the class is used.
void RegisterComponentClass(const ComponentClassInfo& info);

struct ComponentClassRegistration {
  explicit ComponentClassRegistration(const ComponentClassInfo& info) {
    RegisterComponentClass(info);
  }
};

// A form class's published fields (filled with the component of that name)
// and handler methods (bound to events by name). The field types are also the
// classes the layout may create. `Form` is the class whose members they are, the class of the
// layout's root object.
class LayoutPublishedMembers {
 public:
  // A published field, `member` a pointer to a data member of the form class that holds a
  // pointer to a component: Field<&TForm1::Chart1>("Chart1"). Names, here and in Method, are
  // kept as they are given: string literals.
  template <auto member>
  LayoutPublishedMembers& Field(std::string_view name) {
    using Form = typename MemberOf<decltype(member)>::Class;
    using C = typename MemberOf<decltype(member)>::Component;
    return AddField(
        {name, &ClassInfoOf<C>(),
         [](TComponent& form, TComponent* component) {
           auto* typed = dynamic_cast<C*>(component);
           if (typed == nullptr) return false;
           static_cast<Form&>(form).*member = typed;
           return true;
         },
         [](const TComponent& form) { return static_cast<const Form&>(form).*member != nullptr; }});
  }

  // A published handler, `method` a pointer to a member function of the form class taking the
  // sender: Method<&TForm1::Timer1Timer>("Timer1Timer").
  template <auto method>
  LayoutPublishedMembers& Method(std::string_view name) {
    using Form = typename MemberOf<decltype(method)>::Class;
    return AddMethod({name, [](TComponent& form) -> TNotifyEvent {
                        auto* target = &static_cast<Form&>(form);
                        return [target](TObject* sender) { (target->*method)(sender); };
                      }});
  }

  struct FieldEntry {
    std::string_view name;
    const ComponentClassInfo* class_info;
    bool (*assign)(TComponent& form, TComponent* component);
    bool (*filled)(const TComponent& form);
  };
  struct MethodEntry {
    std::string_view name;
    TNotifyEvent (*bind)(TComponent& form);
  };
  const std::vector<FieldEntry>& Fields() const { return fields_; }
  const std::vector<MethodEntry>& Methods() const { return methods_; }

 private:
  template <class Member>
  struct MemberOf;
  template <class Form, class C>
  struct MemberOf<C * Form::*> {
    using Class = Form;
    using Component = C;
  };
  template <class Form>
  struct MemberOf<void (Form::*)(TObject*)> {
    using Class = Form;
  };

  LayoutPublishedMembers& AddField(FieldEntry entry);
  LayoutPublishedMembers& AddMethod(MethodEntry entry);

  std::vector<FieldEntry> fields_;
  std::vector<MethodEntry> methods_;
};

// What a setter may ask while the layout is applied.
class LayoutContext {
 public:
  LayoutContext(TComponent& root, const LayoutPublishedMembers* published)
      : root_(root), published_(published) {}

  // The handler method of that name, bound to the root object; throws for an unknown name.
  TNotifyEvent Handler(std::string_view name) const;
  const ComponentClassInfo* FindClass(std::string_view name) const;
  const LayoutPublishedMembers* Published() const { return published_; }

 private:
  TComponent& root_;
  const LayoutPublishedMembers* published_;
};

// Applies `text` to `root` (a form), whose own settings are `root_properties`: see the format in
// LayoutText.h. The objects it creates are owned by `root`. On failure the components created so
// far stay owned by it (and go with it) and ELayoutError is thrown.
void ApplyLayout(TComponent& root, const LayoutPropertyTable& root_properties,
                 std::string_view text, const LayoutPublishedMembers* published);

namespace loopchart::layout {
// A setting whose value goes through the reader `read` into the setter `set`, a member function
// of the object's class.
template <auto set, auto read>
struct Setting {
  template <class C>
  void operator()(C& object, const LayoutValue& value) const {
    (object.*set)(read(value));
  }
};
}  // namespace loopchart::layout
