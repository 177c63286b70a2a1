#include <QCloseEvent>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include "chart/qt/ChartImage.h"
#include "tests/WindowFixture.h"

namespace {

// Extreme window sizes: the anchors clamp the controls at 0, the chart lays out
// and paints without dividing by zero, and a normal size afterwards restores everything.
TEST_F(WindowTest, ExtremeSizesNeitherCrashNorHangAndTheLayoutComesBack) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{0, 0}, Size{1, 1}, Size{10000, 10000}, Size{852, 524}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    form->SetClientSize(size.width, size.height);
    Tick();
    Widget(*form->Chart1)->repaint();
    Settle();
    EXPECT_GE(form->Chart1->Width(), 0);
    EXPECT_GE(form->Chart1->Height(), 0);
    EXPECT_GE(form->TrackBar1->Width(), 0);
    const QImage image = loopchart::qt::RenderChartImage(
        *form->Chart1, QSize(form->Chart1->Width(), form->Chart1->Height()));
    EXPECT_EQ(image.size(), QSize(form->Chart1->Width(), form->Chart1->Height()));
  }
  EXPECT_EQ(Widget(*form->Chart1)->geometry(), QRect(48, 32, 737, 393));
  EXPECT_EQ(Widget(*form->TrackBar1)->geometry(), QRect(16, 471, 817, 45));
}

TEST_F(WindowTest, AWindowWhoseHandlerFailsOnEveryTickStillCloses) {
  form->Timer1->SetInterval(10);
  form->Timer1->SetOnTimer([](TObject*) { throw Exception("The tick failed"); });
  // While a report is open (inside its loop), the window is asked to close as by its close button.
  bool closed_under_report = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* report = QApplication::activeModalWidget();
    if (report == nullptr) return;
    QWidget* window = Widget(*form);
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
    closed_under_report = !form->Showing();
    report->close();
  });
  watcher.start(5);
  ASSERT_TRUE(WaitUntil([&] { return closed_under_report; }));
  watcher.stop();
  form->Timer1->SetEnabled(false);
  Settle();
}

}  // namespace
