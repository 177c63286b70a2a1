#pragma once

#include <memory>

#include "components/Backend.h"

class TCustomControl;

namespace loopchart::web::detail {

class WebFormPeer;

// A control that paints itself, as a <canvas> (role "img", named and described by the control's
// accessible texts) whose backing store is its CSS size in device pixels: the element's
// device-pixel box where the browser tells it, its CSS size times devicePixelRatio otherwise;
// re-sized, and repainted whole, when either changes (a browser zoom changes the ratio, which
// a media query on the current resolution hears). Repaints asked for before the next animation
// frame merge into one, of the union of their areas, painted through a WebCanvas in that frame.
std::unique_ptr<backend::PaintControlPeer> MakePaintPeer(TCustomControl& control,
                                                         WebFormPeer& form);

// The paints the control's canvas has had so far.
int PaintsOf(const backend::ControlPeer& peer);

// Repaints every painted control (the page's colours changed).
void RepaintAll();

// Paints now what waits for the next animation frame: the loop's first pass, so that the page's
// first frame shows its windows whole, as a desktop loop paints its windows before it waits.
void PaintPending();

}  // namespace loopchart::web::detail
