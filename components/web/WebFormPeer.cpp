#include "components/web/WebFormPeer.h"

#include <emscripten.h>

#include <cmath>
#include <string>

#include "components/Form.h"
#include "components/web/WebCanvas.h"

namespace loopchart::web::detail {
namespace {

// clang-format off
// The box, its heading and client area, hidden until shown; each new box lies over the ones
// before it. The id of the box.
EM_JS(int, loopchart_form_make, (int target), {
  var box = document.createElement('section');
  box.className = 'loopchart-form';
  box.style.display = 'none';
  var heading = document.createElement('header');
  var title = document.createElement('h1');
  title.id = 'loopchart-caption-' + target;
  var close = document.createElement('button');
  close.type = 'button';
  close.className = 'loopchart-close';
  close.textContent = String.fromCharCode(215);  // a multiplication sign
  close.setAttribute('aria-label', 'Close');
  close.tabIndex = -1;
  heading.appendChild(title);
  heading.appendChild(close);
  var client = document.createElement('div');
  client.className = 'loopchart-client';
  box.appendChild(heading);
  box.appendChild(client);
  box.setAttribute('aria-labelledby', title.id);
  document.body.appendChild(box);
  close.addEventListener(
      'click', function() { LoopchartWeb.send(target, 2); });
  // Tab and Shift+Tab go round the form's own chain, as in a window.
  box._tabOrder = [];
  box.addEventListener(
      'keydown', function(e) {
        if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
        var chain =
            box._tabOrder.map(function(id) { return LoopchartWeb.get(id); }).filter(function(e) {
              return e && e.tabIndex >= 0;
            });
        e.preventDefault();
        if (chain.length == 0) return;
        var at = chain.indexOf(document.activeElement);
        var next = at < 0 ? (e.shiftKey ? chain.length - 1 : 0)
                          : (at + (e.shiftKey ? chain.length - 1 : 1)) % chain.length;
        chain[next].focus({preventScroll : true});
      });
  var size = [ -1, -1 ];
  new ResizeObserver(function() {
    var w = client.clientWidth, h = client.clientHeight;
    if (w == size[0] && h == size[1]) return;
    size = [ w, h ];
    if (box.style.display != 'none') LoopchartWeb.send(target, 3, w, h);
  }).observe(client);
  // Added one after the other: the client area and the close button are the box's next ids.
  var id = LoopchartWeb.add(box);
  LoopchartWeb.add(client);
  LoopchartWeb.add(close);
  return id;
});
EM_JS(void, loopchart_form_caption, (int box, const char* caption), {
  var b = LoopchartWeb.get(box);
  var text = UTF8ToString(caption);
  b.querySelector('h1').textContent = text;
  b._caption = text;
  if (b.style.display != 'none') document.title = text;
});
EM_JS(void, loopchart_form_style, (int box, const char* property, const char* value),
      { LoopchartWeb.get(box).style.setProperty(UTF8ToString(property), UTF8ToString(value)); });
EM_JS(void, loopchart_form_tab_order, (int box, const int* ids, int count), {
  LoopchartWeb.get(box)._tabOrder = Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count));
});
// The room the page leaves a client area (WebPage.js).
EM_JS(void, loopchart_form_room, (int box, int* room), {
  var size = LoopchartWeb.clientRoom(LoopchartWeb.get(box));
  HEAP32[room >> 2] = size[0];
  HEAP32[(room >> 2) + 1] = size[1];
});
EM_JS(void, loopchart_form_show, (int box, int target, int shown), {
  var b = LoopchartWeb.get(box);
  b.style.display = shown ? "" : 'none';
  if (shown) {
    document.title = b._caption || "";
    // The client area the box will have, told before any layout: a layout now, of the controls
    // at their stored places, would be thrown away when they take their places in it. The
    // resize observer tells the size the layout gives, should it differ.
    var size = LoopchartWeb.clientRoom(b);
    LoopchartWeb.send(target, 3, size[0], size[1]);
    // As a window that opens active: its first tab stop takes the focus, unless the page has
    // given it elsewhere. In the frame that shows the box, which lays it out anyway: a focus
    // lays out the page, and now it would lay out controls that have not taken their places.
    requestAnimationFrame(function() {
      var active = document.activeElement;
      if (b.style.display == 'none' || (active && active !== document.body)) return;
      var first = b._tabOrder.map(function(id) { return LoopchartWeb.get(id); })
                      .filter(function(e) { return e && e.tabIndex >= 0; })[0];
      if (first) first.focus({preventScroll : true});
    });
  }
});
EM_JS(int, loopchart_form_shown, (int box), {
  var b = LoopchartWeb.get(box);
  return b && b.isConnected && b.style.display != 'none' ? 1 : 0;
});
EM_JS(int, loopchart_form_has_focus, (int box),
      { return LoopchartWeb.get(box).contains(document.activeElement) ? 1 : 0; });
EM_JS(void, loopchart_form_focus_first, (int box), {
  var chain = LoopchartWeb.get(box)._tabOrder.map(function(id) { return LoopchartWeb.get(id); });
  if (chain.length > 0 && chain[0]) chain[0].focus({preventScroll : true});
});
// clang-format on

}  // namespace

WebFormPeer::WebFormPeer(TForm& form) : form_(form), box_(0), client_(0), close_(0) {
  box_ = loopchart_form_make(TargetId());
  client_ = box_ + 1;
  close_ = box_ + 2;
}

WebFormPeer::~WebFormPeer() { DropElement(box_); }

void WebFormPeer::SetFocus() {
  // The form's first tab stop, as a window that is activated gives it the focus.
  loopchart_form_focus_first(box_);
}

bool WebFormPeer::HasFocus() const { return loopchart_form_has_focus(box_) != 0; }

void WebFormPeer::SetCaption(std::string_view caption) {
  loopchart_form_caption(box_, std::string(caption).c_str());
}

void WebFormPeer::SetClientSize(int, int) {
  // The page gives the box its size (see the class): a client size of the form's own is
  // answered by the page's, which the form is told of as a resize.
}

void WebFormPeer::SetColour(Rgb colour) {
  const std::string css = "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) +
                          "," + std::to_string(colour.blue) + ")";
  loopchart_form_style(box_, "background-color", css.c_str());
}

void WebFormPeer::SetFont(const FontSpec& font) {
  loopchart_form_style(box_, "font", WebCanvas::CssFont(font).c_str());
}

void WebFormPeer::SetTabOrder(std::span<backend::ControlPeer* const> order) {
  std::vector<int> ids;
  for (const backend::ControlPeer* peer : order) ids.push_back(FocusElementOf(peer));
  loopchart_form_tab_order(box_, ids.data(), static_cast<int>(ids.size()));
}

std::optional<backend::ClientSize> WebFormPeer::LargestClientSize() const {
  int room[2] = {};
  loopchart_form_room(box_, room);
  return backend::ClientSize{room[0], room[1]};
}

void WebFormPeer::Show() { loopchart_form_show(box_, TargetId(), 1); }

void WebFormPeer::Hide() { loopchart_form_show(box_, TargetId(), 0); }

bool WebFormPeer::Shown() const { return loopchart_form_shown(box_) != 0; }

void WebFormPeer::OnEvent(Event event, double a, double b) {
  switch (event) {
    case Event::Close: form_.PeerCloseRequested(); break;
    case Event::Resize:
      form_.PeerClientResized(static_cast<int>(std::lround(a)), static_cast<int>(std::lround(b)));
      break;
    default: break;
  }
}

}  // namespace loopchart::web::detail
