#pragma once

#include <memory>

#include "components/Backend.h"

class QWidget;
class TTrackBar;

namespace loopchart::qt::detail {

// The trackbar as a QSlider in the form's window (`parent`): it reports every notification of
// the native trackbar, pages towards a press on its track as the trackbar does, draws its tick
// marks through the canvas and shows its position beside the thumb while it is dragged. Its
// accessible interface is QSlider's own.
std::unique_ptr<backend::TrackBarPeer> MakeTrackBarPeer(TTrackBar& trackbar, QWidget* parent);

}  // namespace loopchart::qt::detail
