#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LayoutPropertyTable;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class's name as the stored layout spells it ("TTrackBar").
  virtual std::string_view ClassName() const = 0;
};

// An event: the handler gets the object that sent it.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A named part of a component tree.
//
// Ownership: a component registers with its owner when it is constructed; the
// owner destroys the components it owns, the last created first, when it is
// destroyed itself. A component destroyed on its own leaves its owner's list.
// Names are identifiers, unique among the components of one owner (or empty).
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name);  // throws Exception for a bad or duplicate name
  TComponent* Owner() const { return owner_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  TComponent* FindComponent(std::string_view name) const;

  // Where the stored layout nests this component inside `parent`; throws
  // Exception when this kind of component cannot be placed there.
  virtual void SetParentComponent(TComponent* parent);

  // True while the stored layout is being applied.
  bool IsLoading() const { return loading_; }
  // The layout reader calls these around applying settings.
  void BeginLoading() { loading_ = true; }
  void EndLoading();

 protected:
  // Called once the stored layout of this component's tree has been applied.
  virtual void Loaded() {}

 private:
  void RemoveOwned(TComponent* component);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::string name_;
  bool loading_ = false;
};

// How messages name a component: "Chart1 (TChart)", or "an unnamed TChart".
std::string DescribeComponent(const TComponent& component);
