#include "components/Component.h"

#include <algorithm>
#include <cctype>

#include "components/Exception.h"

namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  const auto letter = [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  return letter(name.front()) &&
         std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  while (!components_.empty()) {
    delete components_.back();  // its destructor removes it from the list
  }
  if (owner_ != nullptr) owner_->RemoveOwned(this);
}

void TComponent::RemoveOwned(TComponent* component) {
  const auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::SetName(std::string name) {
  if (name == name_) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw Exception("\"" + name + "\" is not a valid component name");
  }
  if (!name.empty() && owner_ != nullptr && owner_->FindComponent(name) != nullptr) {
    throw Exception("A component named " + name + " already exists");
  }
  name_ = std::move(name);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw Exception("Component index " + std::to_string(index) + " is out of range");
  }
  return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (component->Name() == name) return component;
  }
  return nullptr;
}

void TComponent::SetParentComponent(TComponent* parent) {
  throw Exception("a " + std::string(ClassName()) + " cannot be placed inside " +
                  (parent != nullptr ? DescribeComponent(*parent) : std::string("nothing")));
}

std::string DescribeComponent(const TComponent& component) {
  const std::string class_name(component.ClassName());
  if (component.Name().empty()) return "an unnamed " + class_name;
  return component.Name() + " (" + class_name + ")";
}

void TComponent::EndLoading() {
  if (!loading_) return;
  loading_ = false;
  Loaded();
}
