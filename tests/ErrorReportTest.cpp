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

TEST_F(WindowTest, AFailingHandlerIsReportedOneBoxAtATimeWhileTheLoopGoesOn) {
  int ticks = 0;
  form->Timer1->SetInterval(20);
  form->Timer1->SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("The tick failed");
  });
  const int reports_before = Application->ReportsShown();

  // Looks at the open boxes from inside their modal loops; closes each once ticks went on under it.
  std::vector<QString> texts;
  std::size_t most_open = 0;
  int ticks_when_opened = -1;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    const auto boxes = OpenMessageBoxes();
    most_open = std::max(most_open, boxes.size());
    if (boxes.empty()) return;
    if (ticks_when_opened < 0) {
      ticks_when_opened = ticks;
      texts.push_back(boxes.front()->text());
      EXPECT_EQ(boxes.front()->icon(), QMessageBox::Critical);
    } else if (ticks > ticks_when_opened + 5) {
      ticks_when_opened = -1;
      boxes.front()->accept();
    }
  });
  watcher.start(5);
  ASSERT_TRUE(WaitUntil([&] { return texts.size() >= 2 && ticks_when_opened < 0; }, 10000));
  watcher.stop();
  form->Timer1->SetEnabled(false);

  EXPECT_EQ(texts[0], "The tick failed");
  EXPECT_EQ(texts[1], "The tick failed");
  EXPECT_EQ(most_open, 1u) << "one report at a time";
  EXPECT_GE(Application->ReportsShown() - reports_before, 2);
}

TEST_F(WindowTest, AnAbortIsSilent) {
  int ticks = 0;
  form->Timer1->SetInterval(10);
  form->Timer1->SetOnTimer([&](TObject*) {
    ++ticks;
    Abort();
  });
  const int reports_before = Application->ReportsShown();
  ASSERT_TRUE(WaitUntil([&] { return ticks >= 5; }, 5000));
  EXPECT_EQ(Application->ReportsShown(), reports_before);
  EXPECT_TRUE(OpenMessageBoxes().empty());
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
