// The page's side of the browser backend, run before the program (emcc --pre-js): the elements
// the peers show, by number, and the one way the page's events reach the program.
var LoopchartWeb = {
  elements: [null],  // by id; 0 is none
  text: '',          // a string on its way to the program (WebDom.cpp's TakeText)

  add: function(element) {
    this.elements.push(element);
    return this.elements.length - 1;
  },
  get: function(id) { return this.elements[id] || null; },
  drop: function(id) {
    var element = this.elements[id];
    if (element && element.parentNode) element.parentNode.removeChild(element);
    this.elements[id] = null;
  },
  // Hands `text` to the program: its length in UTF-8 bytes, the bytes by TakeText.
  give: function(text) {
    this.text = String(text);
    return lengthBytesUTF8(this.text);
  },
  // An event of the page for the peer `target` (WebDom.h's Event).
  send: function(target, kind, a, b) { _loopchart_web_event(target, kind, a || 0, b || 0); },
  colour: function(rgba) {
    return 'rgba(' + (rgba & 255) + ',' + ((rgba >>> 8) & 255) + ',' + ((rgba >>> 16) & 255) +
           ',' + (((rgba >>> 24) & 255) / 255) + ')';
  },
};

// The slider's position tip, beside its thumb on the side the trackbar's PositionToolTip names
// (1 top, 2 left, 3 bottom, 4 right; 0 none), while `shown`.
LoopchartWeb.sliderTip = function(input, tip, shown) {
  if (!shown || !input._tip) {
    tip.style.display = 'none';
    return;
  }
  tip.textContent = String(input.valueAsNumber);
  tip.style.display = '';
  var x = input._centre(input.valueAsNumber), gap = 4;
  var left = x - tip.offsetWidth / 2, top = input.offsetHeight + gap;
  if (input._tip == 1) top = -tip.offsetHeight - gap;
  if (input._tip == 2) { left = x - 5.5 - gap - tip.offsetWidth; top = 0; }
  if (input._tip == 4) { left = x + 5.5 + gap; top = 0; }
  tip.style.left = left + 'px';
  tip.style.top = top + 'px';
};

// Asks for one animation frame in which `target` repaints `element`, until it comes (asking again
// meanwhile asks for nothing more): then the element's `_fit`, where it has one, sizes its
// backing store, and the target is sent Paint (WebDom.h's Event::Paint).
LoopchartWeb.askFrame = function(element, target) {
  if (element._frame) return;
  element._frame = requestAnimationFrame(function() {
    element._frame = 0;
    if (element._fit) element._fit();
    LoopchartWeb.send(target, 9);
  });
};
// Withdraws the frame asked for, if any.
LoopchartWeb.cancelFrame = function(element) {
  if (element && element._frame) cancelAnimationFrame(element._frame);
  if (element) element._frame = 0;
};

// The client area a form's box fills, [width, height] in CSS pixels: the viewport (which has no
// scroll bars: the style sheet hides the page's overflow) less the box's heading, whose height
// the style sheet fixes as --loopchart-heading-height. Read from the window and the heading's
// style, not from a layout of the box, which may be hidden or not laid out yet: a layout only to
// measure it would cost the start a layout of everything in it (and a computed height is a
// layout's, where a custom property is the style's).
LoopchartWeb.clientRoom = function(box) {
  var style = getComputedStyle(box.querySelector('header'));
  var heading = [ 'paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth' ].reduce(
      function(sum, side) { return sum + (parseFloat(style[side]) || 0); },
      parseFloat(style.getPropertyValue('--loopchart-heading-height')) || 0);
  return [ window.innerWidth, window.innerHeight - Math.round(heading) ];
};

// A CSS colour as getComputedStyle gives it ("rgb(r, g, b)"), packed with red in the low byte.
LoopchartWeb.packed = function(css) {
  var c = String(css).match(/[\d.]+/g) || [ 0, 0, 0 ];
  return (c[0] | 0) | ((c[1] | 0) << 8) | ((c[2] | 0) << 16);
};
