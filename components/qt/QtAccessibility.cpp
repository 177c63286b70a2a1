#include "components/qt/QtAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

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

void SetAccessibleText(QWidget& widget, std::string_view name, std::string_view description) {
  const QString new_name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  const QString new_description =
      QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
  if (widget.accessibleName() != new_name) widget.setAccessibleName(new_name);
  if (widget.accessibleDescription() != new_description) {
    widget.setAccessibleDescription(new_description);
  }
}

}  // namespace loopchart::qt
