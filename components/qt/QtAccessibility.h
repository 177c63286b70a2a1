#pragma once

#include "components/Backend.h"

class QWidget;
class TControl;

// The controls shown to assistive technology through Qt's accessibility interfaces: Qt's own
// interface of each widget, with the role the control has where that differs from the one Qt
// gives the widget's class (a plain QWidget is a "client" to Qt; the form is a window, the chart
// a chart), and the name and description the control gives.
namespace loopchart::qt {

// Installs the interface factory behind SetAccessibleRole; before any interface is asked for.
void InstallAccessibility();

// The role `widget` is exposed with; called before its interface is first asked for.
void SetAccessibleRole(QWidget& widget, backend::AccessibleRole role);

// Gives `widget` the control's accessible name where `name` says, and its description where
// `description` says (the control decides what changed); Qt announces each it is given as
// changed, and its interfaces read them from the widget.
void ShowAccessibleText(QWidget& widget, const TControl& control, bool name, bool description);

}  // namespace loopchart::qt
