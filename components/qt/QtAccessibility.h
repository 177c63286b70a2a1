#pragma once

#include <string_view>

#include "components/Backend.h"

class QWidget;

// The controls shown to assistive technology through Qt's accessibility interfaces: Qt's own
// interface of each widget, with the role the control has where that differs from the one Qt
// gives the widget's class (a plain QWidget is a "client" to Qt; the form is a window, the chart
// a chart), and the name and description the control gives.
namespace loopchart::qt {

// Installs the interface factory behind SetAccessibleRole; before any interface is asked for.
void InstallAccessibility();

// The role `widget` is exposed with; called before its interface is first asked for.
void SetAccessibleRole(QWidget& widget, backend::AccessibleRole role);

// Sets the widget's accessible name and description; each that differs from what it was is
// announced as changed.
void SetAccessibleText(QWidget& widget, std::string_view name, std::string_view description);

}  // namespace loopchart::qt
