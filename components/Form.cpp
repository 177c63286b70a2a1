#include "components/Form.h"

#include <algorithm>
#include <cmath>

#include "components/Application.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

using loopchart::backend::ClientSize;
using loopchart::backend::ControlPeer;
using loopchart::backend::PlatformBackend;
using loopchart::backend::PlatformColour;

ClientSize ClientSizeFittingScreen(int width, int height, ClientSize room) {
  const auto fitted = [](int wanted, int available) {
    return wanted <= available ? wanted : std::max(1, available);
  };
  return {fitted(width, room.width), fitted(height, room.height)};
}

int PlaceInside(int start, int length, int area_start, int area_length) {
  if (length >= area_length) return area_start;
  return std::clamp(start, area_start, area_start + area_length - length);
}

TForm::TForm(TComponent* owner) : TControl(owner) {}

TForm::~TForm() {
  if (Application != nullptr) Application->FormDestroying(this);
  DestroyPeers();
}

void TForm::LoadStoredLayout() {
  const std::string_view layout = StoredLayout();
  const LayoutPublishedMembers* published = PublishedMembers();
  if (layout.empty() && published == nullptr) return;  // a plain form, built in code
  ApplyLayout(*this, LayoutProperties(), layout, published);
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (form_peer_ != nullptr) form_peer_->SetCaption(caption_);
  AccessibleTextChanged();
}

void TForm::SetClientSize(int width, int height) {
  client_width_ = std::max(0, width);
  client_height_ = std::max(0, height);
  if (form_peer_ != nullptr) form_peer_->SetClientSize(client_width_, client_height_);
  for (TControl* child : Controls()) child->ParentResized();
}

void TForm::PeerClientResized(int width, int height) {
  if (width == client_width_ && height == client_height_) return;
  client_width_ = std::max(0, width);
  client_height_ = std::max(0, height);
  for (TControl* child : Controls()) child->ParentResized();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  if (form_peer_ != nullptr) form_peer_->SetColour(PlatformColour(color_));
}

void TForm::PeerSystemColoursChanged() {
  if (form_peer_ != nullptr) form_peer_->SetColour(PlatformColour(color_));
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  if (form_peer_ != nullptr) form_peer_->SetFont(ResolvedFont());
}

FontSpec TForm::ResolvedFont() const {
  // Height < 0 is the character height in pixels at PixelsPerInch; the logical
  // pixels of the backend are at 96 per inch.
  // Computed in double and clamped, so no stored height or resolution can overflow.
  constexpr double kLargestFont = 1000.0;
  const double scale = pixels_per_inch_ > 0 ? 96.0 / pixels_per_inch_ : 1.0;
  const double pixels = std::fabs(static_cast<double>(font_.Height)) * scale;
  return {font_.Name, static_cast<int>(std::lround(std::clamp(pixels, 1.0, kLargestFont))),
          font_.Style.Bold};
}

void TForm::CreateWindowPeers() {
  if (form_peer_ != nullptr) return;
  auto& backend = PlatformBackend();
  auto peer = backend.CreateFormPeer(*this);
  form_peer_ = peer.get();
  AdoptPeer(std::move(peer));
  form_peer_->SetCaption(caption_);
  form_peer_->SetColour(PlatformColour(color_));
  form_peer_->SetFont(ResolvedFont());
  form_peer_->SetClientSize(client_width_, client_height_);
  for (TControl* child : Controls()) child->CreatePeers(backend, *form_peer_);
  ChildTabOrderChanged();
}

std::vector<TControl*> TForm::TabChain() const {
  std::vector<TControl*> chain;
  for (TControl* child : Controls()) {
    if (child->TabStop() && child->Visible()) chain.push_back(child);
  }
  std::stable_sort(chain.begin(), chain.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return chain;
}

void TForm::ChildTabOrderChanged() {
  if (form_peer_ == nullptr) return;
  std::vector<ControlPeer*> peers;
  for (TControl* control : TabChain()) {
    if (auto* peer = control->Peer()) peers.push_back(peer);
  }
  form_peer_->SetTabOrder(peers);
}

void TForm::Show() {
  CreateWindowPeers();
  if (!shown_before_) {
    shown_before_ = true;
    if (const std::optional<ClientSize> room = form_peer_->LargestClientSize()) {
      const ClientSize fitted = ClientSizeFittingScreen(client_width_, client_height_, *room);
      if (fitted.width != client_width_ || fitted.height != client_height_) {
        SetClientSize(fitted.width, fitted.height);
      }
    }
  }
  showing_ = true;
  form_peer_->Show();
}

void TForm::Close() {
  if (!showing_) return;
  showing_ = false;
  if (form_peer_ != nullptr) form_peer_->Hide();
  if (Application != nullptr) Application->FormClosed(this);
}

// ---- The stored layout's settings ----

namespace {

TFontStyles FontStylesFrom(const LayoutValue& value) {
  TFontStyles styles;
  for (const std::string& name : loopchart::layout::Set(value)) {
    if (name == "fsBold")
      styles.Bold = true;
    else if (name == "fsItalic")
      styles.Italic = true;
    else if (name == "fsUnderline")
      styles.Underline = true;
    else if (name == "fsStrikeOut")
      styles.StrikeOut = true;
    else
      throw ELayoutError("unknown font style " + name);
  }
  return styles;
}

// Negative: the characters' height in pixels; positive: the cell height. Never 0.
int FontHeight(const LayoutValue& value) {
  const int height = loopchart::layout::Integer(value);
  if (height == 0) {
    throw ELayoutError(
        "0 is out of range: expected a negative character height or a positive cell height");
  }
  return height;
}

// A font part: the form's font with the field `field` read by `read`.
template <auto field, auto read>
struct FontPart {
  void operator()(TForm& form, const LayoutValue& value) const {
    TFont font = form.Font();
    font.*field = read(value);
    form.SetFont(font);
  }
};

TFontCharset CharsetFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TFontCharset>(
      value, {{"ANSI_CHARSET", TFontCharset::ANSI_CHARSET},
              {"DEFAULT_CHARSET", TFontCharset::DEFAULT_CHARSET}});
}

}  // namespace

const LayoutPropertyTable& TForm::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TForm>("Caption", Setting<&TForm::SetCaption, String>{})
        .Add<TForm>("ClientWidth", Setting<&TForm::SetClientWidth, AtLeast<0>>{})
        .Add<TForm>("ClientHeight", Setting<&TForm::SetClientHeight, AtLeast<0>>{})
        .Add<TForm>("Color", Setting<&TForm::SetColor, loopchart::layout::Color>{})
        .Add<TForm>("Font.Name", FontPart<&TFont::Name, String>{})
        .Add<TForm>("Font.Height", FontPart<&TFont::Height, FontHeight>{})
        .Add<TForm>("Font.Color", FontPart<&TFont::Color, loopchart::layout::Color>{})
        .Add<TForm>("Font.Charset", FontPart<&TFont::Charset, CharsetFrom>{})
        .Add<TForm>("Font.Style", FontPart<&TFont::Style, FontStylesFrom>{})
        .Add<TForm>("PixelsPerInch", Setting<&TForm::SetPixelsPerInch, AtLeast<1>>{})
        .Add<TForm>("TextHeight", Setting<&TForm::SetTextHeight, Integer>{})
        .Add<TForm>("OldCreateOrder", Setting<&TForm::SetOldCreateOrder, Boolean>{});
    return t;
  }();
  return table;
}
