#pragma once

#include <memory>

#include "components/Backend.h"

class QWidget;
class TControl;
class TCustomControl;

namespace loopchart::qt {
class QtPaintCache;
}

namespace loopchart::qt::detail {

// A control that paints itself, as a plain opaque widget in the form's window (`parent`) that
// draws through a QtCanvas; its accessible role is the control's.
std::unique_ptr<backend::PaintControlPeer> MakePaintPeer(TCustomControl& control, QWidget* parent);

// What the widget of `control` keeps from frame to frame; null for other controls and before the
// control's window exists.
const QtPaintCache* PaintCacheOfPeer(const TControl& control);

}  // namespace loopchart::qt::detail
