#pragma once
// A form's three tab stops made in another order than their tab order, for the tab order's
// direction on every backend: where a form has only two stops, Tab and Shift+Tab both lead to
// the other one, and a reversed direction or an ignored Shift goes unseen.
#include <array>
#include <cstddef>

#include "components/Form.h"
#include "components/TrackBar.h"

namespace loopchart::testing_support {

// Adds three sliders to `form`, one above the other, made with the tab orders 2, 0 and 1: in
// the tab order they are the returned [1], [2], [0]. The form owns them.
inline std::array<TTrackBar*, 3> AddThreeTabStops(TForm& form) {
  constexpr std::array kTabOrders{2, 0, 1};
  std::array<TTrackBar*, 3> made{};
  for (std::size_t i = 0; i < made.size(); ++i) {
    made[i] = new TTrackBar(&form);
    made[i]->SetParent(&form);
    made[i]->SetBounds(10, 10 + 60 * static_cast<int>(i), 280, 45);
    made[i]->SetTabOrder(kTabOrders[i]);
  }
  return made;
}

}  // namespace loopchart::testing_support
