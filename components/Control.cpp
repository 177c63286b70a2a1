#include "components/Control.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "components/Exception.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

using loopchart::backend::Backend;
using loopchart::backend::ControlPeer;
using loopchart::backend::FormPeer;
using loopchart::backend::PaintControlPeer;

namespace {

// Edge arithmetic in 64 bits, brought back into int's range: bounds at the ends of
// int's range (a layout may give them) saturate instead of overflowing.
int EdgeDistance(std::int64_t from, std::int64_t minus, std::int64_t and_minus) {
  return static_cast<int>(std::clamp<std::int64_t>(
      from - minus - and_minus, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  DestroyPeers();
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  SetParent(nullptr);
}

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  if (parent != nullptr && !parent->AcceptsControls()) {
    throw EInvalidOperation("a " + std::string(ClassName()) + " cannot be placed inside " +
                            DescribeComponent(*parent));
  }
  if (parent_ != nullptr) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    if (tab_order_ < 0) tab_order_ = static_cast<int>(parent_->controls_.size()) - 1;
    RecordAnchorDistances();
    parent_->ChildTabOrderChanged();
  }
}

void TControl::SetParentComponent(TComponent* parent) {
  auto* control = dynamic_cast<TControl*>(parent);
  if (control == nullptr) TComponent::SetParentComponent(parent);
  SetParent(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (!anchoring_) RecordAnchorDistances();
  ApplyBoundsToPeer();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  RecordAnchorDistances();
}

void TControl::RecordAnchorDistances() {
  if (parent_ == nullptr || IsLoading()) return;
  right_distance_ = EdgeDistance(parent_->ClientWidth(), left_, width_);
  bottom_distance_ = EdgeDistance(parent_->ClientHeight(), top_, height_);
}

void TControl::Loaded() { RecordAnchorDistances(); }

void TControl::ParentResized() {
  if (parent_ == nullptr || IsLoading()) return;
  const int parent_width = parent_->ClientWidth();
  const int parent_height = parent_->ClientHeight();
  int left = left_;
  int top = top_;
  int width = width_;
  int height = height_;
  if (anchors_.Contains(akRight)) {
    if (anchors_.Contains(akLeft)) {
      width = std::max(0, EdgeDistance(parent_width, right_distance_, left_));
    } else {
      left = EdgeDistance(parent_width, right_distance_, width_);
    }
  }
  if (anchors_.Contains(akBottom)) {
    if (anchors_.Contains(akTop)) {
      height = std::max(0, EdgeDistance(parent_height, bottom_distance_, top_));
    } else {
      top = EdgeDistance(parent_height, bottom_distance_, height_);
    }
  }
  anchoring_ = true;
  SetBounds(left, top, width, height);
  anchoring_ = false;
}

void TControl::SetTabOrder(int order) {
  tab_order_ = order;
  if (parent_ != nullptr) parent_->ChildTabOrderChanged();
}

void TControl::SetTabStop(bool tab_stop) {
  tab_stop_ = tab_stop;
  if (peer_) peer_->SetTabStop(tab_stop_);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (peer_) peer_->SetVisible(visible_);
}

void TControl::SetFocus() {
  if (peer_) peer_->SetFocus();
}

bool TControl::Focused() const { return peer_ && peer_->HasFocus(); }

void TControl::PeerFocusEntered() {
  if (OnEnter) OnEnter(this);
}

loopchart::backend::AccessibleRole TControl::AccessibleRole() const {
  return loopchart::backend::AccessibleRole::Client;
}

std::string TControl::AccessibleName() const {
  return accessible_name_.empty() ? DefaultAccessibleName() : accessible_name_;
}

void TControl::SetAccessibleName(std::string name) {
  accessible_name_ = std::move(name);
  AccessibleTextChanged();
}

void TControl::AccessibleTextChanged() {
  if (!peer_) return;
  std::string name = AccessibleName();
  const bool name_changed = name != told_accessible_name_;
  bool description_changed = false;
  if (AccessibleDescriptionPartsChanged()) {
    std::string description = AccessibleDescription();
    description_changed = description != told_accessible_description_;
    if (description_changed) told_accessible_description_ = std::move(description);
  }
  if (!name_changed && !description_changed) return;
  if (name_changed) told_accessible_name_ = std::move(name);
  peer_->AccessibleTextChanged(name_changed, description_changed);
}

void TControl::CreatePeers(Backend& backend, FormPeer& form_peer) {
  if (!peer_) {
    AdoptPeer(MakePeer(backend, form_peer));
  }
  for (TControl* child : controls_) child->CreatePeers(backend, form_peer);
}

std::unique_ptr<ControlPeer> TControl::MakePeer(Backend&, FormPeer&) { return nullptr; }

void TControl::AdoptPeer(std::unique_ptr<ControlPeer> peer) {
  peer_ = std::move(peer);
  if (!peer_) return;
  ApplyBoundsToPeer();
  peer_->SetTabStop(tab_stop_);
  peer_->SetVisible(visible_);
  // The peer reads the texts from the control: the ones it is made with are no change.
  told_accessible_name_ = AccessibleName();
  told_accessible_description_ = AccessibleDescription();
  AccessibleDescriptionPartsChanged();
  PeerCreated();
}

void TControl::DestroyPeers() {
  for (TControl* child : controls_) child->DestroyPeers();
  if (peer_) {
    PeerDestroying();
    peer_.reset();
  }
}

void TControl::ApplyBoundsToPeer() {
  if (peer_ && parent_ != nullptr) peer_->SetBounds(left_, top_, width_, height_);
  for (TControl* child : controls_) child->ParentResized();
}

// ---- The stored layout's settings ----

namespace {

TAnchors AnchorsFrom(const LayoutValue& value) {
  TAnchors anchors;
  for (const std::string& name : loopchart::layout::Set(value)) {
    anchors = anchors.With(loopchart::layout::EnumNamed<TAnchorKind>(
        name,
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
  }
  return anchors;
}

}  // namespace

const LayoutPropertyTable& TControl::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t;
    t.Add<TControl>("Left", Setting<&TControl::SetLeft, Integer>{})
        .Add<TControl>("Top", Setting<&TControl::SetTop, Integer>{})
        .Add<TControl>("Width", Setting<&TControl::SetWidth, AtLeast<0>>{})
        .Add<TControl>("Height", Setting<&TControl::SetHeight, AtLeast<0>>{})
        .Add<TControl>("Anchors", Setting<&TControl::SetAnchors, AnchorsFrom>{})
        .Add<TControl>("AlignWithMargins", Setting<&TControl::SetAlignWithMargins, Boolean>{})
        .Add<TControl>("TabOrder", Setting<&TControl::SetTabOrder, Integer>{})
        .Add<TControl>("TabStop", Setting<&TControl::SetTabStop, Boolean>{})
        .Add<TControl>("Visible", Setting<&TControl::SetVisible, Boolean>{})
        .Add<TControl>("AccessibleName", Setting<&TControl::SetAccessibleName, String>{})
        .Add<TControl>("OnEnter", [](TControl& c, const LayoutValue& v, LayoutContext& context) {
          c.OnEnter = context.Handler(Identifier(v));
        });
    return t;
  }();
  return table;
}

void TCustomControl::Invalidate() {
  if (auto* peer = static_cast<PaintControlPeer*>(Peer())) peer->Invalidate();
}

void TCustomControl::Invalidate(const RectF& area) {
  if (area.IsEmpty()) return;
  if (auto* peer = static_cast<PaintControlPeer*>(Peer())) peer->InvalidateArea(area);
}

std::unique_ptr<ControlPeer> TCustomControl::MakePeer(Backend& backend, FormPeer& form_peer) {
  return backend.CreatePaintControlPeer(*this, form_peer);
}
