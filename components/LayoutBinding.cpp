#include "components/LayoutBinding.h"

#include <algorithm>

#include "components/LayoutError.h"

using loopchart::layout::FailAt;

namespace {

std::vector<const ComponentClassInfo*>& Registry() {
  static std::vector<const ComponentClassInfo*> registry;
  return registry;
}

class Applier {
 public:
  Applier(TComponent& form, const LayoutPublishedMembers* published)
      : form_(form), context_(form, published) {}

  void Apply(const LayoutObject& root, const LayoutPropertyTable& root_properties) {
    if (root.class_name != form_.ClassName()) {
      FailAt(root.line, root.name,
             "the layout describes a " + root.class_name + ", expected " +
                 std::string(form_.ClassName()));
    }
    loading_.push_back(&form_);
    form_.BeginLoading();
    try {
      form_.SetName(root.name);
      ApplyBody(form_, root_properties, root);
      CheckPublishedFields(root);
    } catch (...) {
      FinishLoading();
      throw;
    }
    FinishLoading();
  }

 private:
  void FinishLoading() {
    // The form last: its components are complete when it hears of the end.
    for (auto it = loading_.rbegin(); it != loading_.rend(); ++it) (*it)->EndLoading();
    loading_.clear();
  }

  void ApplyBody(TComponent& component, const LayoutPropertyTable& table,
                 const LayoutObject& object) {
    for (const LayoutProperty& property : object.properties) {
      const LayoutPropertyTable::Setter setter = table.Find(property.name);
      if (setter == nullptr) {
        FailAt(property.line, object.name,
               "unknown property " + property.name + " of " + object.class_name);
      }
      try {
        setter(component, property.value, context_);
      } catch (const Exception& e) {
        FailAt(property.line, object.name, property.name + ": " + e.Message());
      }
    }
    for (const LayoutObject& child : object.children) CreateChild(component, child);
  }

  void CreateChild(TComponent& parent, const LayoutObject& object) {
    const ComponentClassInfo* info = context_.FindClass(object.class_name);
    if (info == nullptr) FailAt(object.line, object.name, "unknown class " + object.class_name);
    TComponent* component = info->create(&form_);  // owned by the form from here on
    component->BeginLoading();
    loading_.push_back(component);
    try {
      component->SetName(object.name);
      component->SetParentComponent(&parent);
    } catch (const Exception& e) {
      FailAt(object.line, object.name, e.Message());
    }
    AssignPublishedField(object, component);
    ApplyBody(*component, info->properties(), object);
  }

  void AssignPublishedField(const LayoutObject& object, TComponent* component) {
    const LayoutPublishedMembers* published = context_.Published();
    if (published == nullptr) return;
    for (const auto& field : published->Fields()) {
      if (field.name != object.name) continue;
      if (!field.assign(form_, component)) {
        FailAt(object.line, object.name,
               "the published member " + std::string(field.name) + " is a " +
                   std::string(field.class_info->name) + ", the layout makes it a " +
                   object.class_name);
      }
    }
  }

  void CheckPublishedFields(const LayoutObject& root) {
    const LayoutPublishedMembers* published = context_.Published();
    if (published == nullptr) return;
    for (const auto& field : published->Fields()) {
      if (!field.filled(form_)) {
        FailAt(root.line, root.name,
               "the published member " + std::string(field.name) + " (" +
                   std::string(field.class_info->name) + ") has no object in the layout");
      }
    }
  }

  TComponent& form_;
  LayoutContext context_;
  std::vector<TComponent*> loading_;
};

}  // namespace

LayoutPropertyTable& LayoutPropertyTable::AddSetter(std::string_view name, Setter setter) {
  setters_.emplace_back(name, setter);
  return *this;
}

LayoutPropertyTable::Setter LayoutPropertyTable::Find(std::string_view name) const {
  for (const LayoutPropertyTable* table = this; table != nullptr; table = table->base_) {
    for (const auto& [known, setter] : table->setters_) {
      if (known == name) return setter;
    }
  }
  return nullptr;
}

void RegisterComponentClass(const ComponentClassInfo& info) {
  auto& registry = Registry();
  if (std::find(registry.begin(), registry.end(), &info) == registry.end()) {
    registry.push_back(&info);
  }
}

LayoutPublishedMembers& LayoutPublishedMembers::AddField(FieldEntry entry) {
  fields_.push_back(entry);
  return *this;
}

LayoutPublishedMembers& LayoutPublishedMembers::AddMethod(MethodEntry entry) {
  methods_.push_back(entry);
  return *this;
}

TNotifyEvent LayoutContext::Handler(std::string_view name) const {
  if (published_ != nullptr) {
    for (const auto& method : published_->Methods()) {
      if (method.name == name) return method.bind(root_);
    }
  }
  throw ELayoutError("unknown handler " + std::string(name) + " of " +
                     std::string(root_.ClassName()));
}

const ComponentClassInfo* LayoutContext::FindClass(std::string_view name) const {
  if (published_ != nullptr) {
    for (const auto& field : published_->Fields()) {
      if (field.class_info->name == name) return field.class_info;
    }
  }
  for (const ComponentClassInfo* info : Registry()) {
    if (info->name == name) return info;
  }
  return nullptr;
}

void ApplyLayout(TComponent& root, const LayoutPropertyTable& root_properties,
                 std::string_view text, const LayoutPublishedMembers* published) {
  const LayoutObject object = ParseLayout(text);
  Applier(root, published).Apply(object, root_properties);
}
