#include "components/qt/QtAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "components/Control.h"

namespace loopchart::qt {
namespace {

// The dynamic property that carries the role of a widget whose class Qt would expose otherwise.
constexpr char kRoleProperty[] = "loopchartAccessibleRole";

QAccessibleInterface* InterfaceWithRole(const QString& /*class_name*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(InterfaceWithRole);
    return true;
  }();
  (void)installed;
}

void SetAccessibleRole(QWidget& widget, backend::AccessibleRole role) {
  switch (role) {
    case backend::AccessibleRole::Window:
      widget.setProperty(kRoleProperty, static_cast<int>(QAccessible::Window));
      break;
    case backend::AccessibleRole::Chart:
      widget.setProperty(kRoleProperty, static_cast<int>(QAccessible::Chart));
      break;
    case backend::AccessibleRole::Client:
    case backend::AccessibleRole::Slider: break;  // as Qt exposes a QWidget and a QSlider
  }
}

void ShowAccessibleText(QWidget& widget, const TControl& control, bool name, bool description) {
  if (name) widget.setAccessibleName(QString::fromStdString(control.AccessibleName()));
  if (description) {
    widget.setAccessibleDescription(QString::fromStdString(control.AccessibleDescription()));
  }
}

}  // namespace loopchart::qt
