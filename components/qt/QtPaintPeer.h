#pragma once

#include <memory>

#include "components/Backend.h"

class QWidget;
class TCustomControl;

namespace loopchart::qt::detail {

// A control that paints itself, as a plain opaque widget in the form's window (`parent`) that
// draws through a QtCanvas; its accessible role is the control's.
std::unique_ptr<backend::PaintControlPeer> MakePaintPeer(TCustomControl& control, QWidget* parent);

}  // namespace loopchart::qt::detail
