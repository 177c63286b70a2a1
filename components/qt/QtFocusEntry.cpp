#include "components/qt/QtFocusEntry.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "components/Application.h"
#include "components/Control.h"

namespace loopchart::qt::detail {

void FocusEntry::Entered() {
  pending_ = true;
  QMetaObject::invokeMethod(
      &widget_, [this] { Complete(); }, Qt::QueuedConnection);
}

bool FocusEntry::Redirect(QEvent* event, bool& result) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return false;
  }
  if (!Complete() && widget_.hasFocus()) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus == &widget_) return false;
  result = QCoreApplication::sendEvent(focus, event);
  return true;
}

bool FocusEntry::Complete() {
  if (!pending_) return false;
  pending_ = false;
  RunHandlersSafely([&] { control_.PeerFocusEntered(); });
  return true;
}

}  // namespace loopchart::qt::detail
