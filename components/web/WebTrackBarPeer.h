#pragma once

#include <memory>

#include "components/Backend.h"

class TTrackBar;

namespace loopchart::web::detail {

class WebFormPeer;

// The trackbar as a native <input type="range"> (a slider to assistive technology, with its
// value), in a box of the control's bounds with its tick marks below the track and its position
// tip. Its keys are the trackbar's steps, not the range input's own (whose Page keys step a
// tenth of the range): the arrows by LineSize (Right and Up towards Max, the page's convention),
// Page Up and Page Down by PageSize (Page Up towards Max), Home and End to Min and Max. A press
// on the track beside the thumb pages towards the press, repeating while held until the thumb
// reaches it; the thumb drags as the input's own. Every notification is reported: each step,
// each move of a drag, and the end of each action (key released, pointer released), at the
// position of that moment.
std::unique_ptr<backend::TrackBarPeer> MakeTrackBarPeer(TTrackBar& trackbar, WebFormPeer& form);

// The position the slider shows, and the paints of its tick marks so far.
int PositionShown(const backend::ControlPeer& peer);
int TickPaints(const backend::ControlPeer& peer);

// Asks every slider to repaint its tick marks (the page's colours changed).
void RepaintTicks();

// Paints the tick marks that wait for a repaint, now: the loop's first pass paints what waits,
// so that the first frame shows the window whole.
void PaintPendingTicks();

}  // namespace loopchart::web::detail
