#pragma once

#include "ui/MainForm.h"

namespace loopchart::testing_support {

// Puts the unit's zoom variables back to what they are when the program starts, for a case that
// runs the window as a fresh run of the program does.
inline void ResetZoomToStart() {
  MainForm::FirstChange = true;
  MainForm::LastPosition = 100;
  MainForm::SavedMinimum = 0.0;
  MainForm::SavedMaximum = 0.0;
}

}  // namespace loopchart::testing_support
