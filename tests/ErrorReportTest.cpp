#include <QMessageBox>
#include <QTimer>

#include "tests/WindowFixture.h"

namespace {

std::vector<QMessageBox*> OpenMessageBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

TEST_F(WindowTest, SomethingThatIsNotAnExceptionIsReportedWithAnEmptyMessage) {
  form->Timer1->SetEnabled(false);
  QString text = "not shown";
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {  // runs inside the message box's own loop
    const auto boxes = OpenMessageBoxes();
    if (boxes.empty()) return;
    text = boxes.front()->text();
    boxes.front()->accept();
  });
  watcher.start(5);
  RunHandlersSafely([] { throw 42; });
  ASSERT_TRUE(WaitUntil([&] { return text != "not shown"; }));
  EXPECT_EQ(text, "");
}

}  // namespace
