// What the chart keeps from frame to frame changes no pixel: each kept frame is
// the frame drawn afresh, with nothing kept.
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <string>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "components/qt/QtCanvas.h"
#include "tests/WindowFixture.h"

namespace {

// The chart's frame at `size`, drawn onto a canvas that keeps nothing.
QImage Fresh(TChart& chart, QSize size, qreal ratio) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  loopchart::qt::QtCanvas canvas(painter);
  loopchart::chart::DrawChart(
      chart.Scene(), canvas,
      {static_cast<double>(size.width()), static_cast<double>(size.height())});
  return image;
}

struct Step {
  const char* name;
  void (*change)(TForm1& form, QSize& size);
};

const Step kSteps[] = {
    {"First", [](TForm1&, QSize&) {}},
    {"Tick", [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.Timer1->PeerTick(); }); }},
    {"ZoomTo200",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.TrackBar1->PeerNotified(200); }); }},
    {"TickZoomed",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.Timer1->PeerTick(); }); }},
    {"ZoomTo37",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.TrackBar1->PeerNotified(37); }); }},
    {"Smaller",
     [](TForm1&, QSize& size) {
       size = {500, 300};
     }},
    {"TickSmaller",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.Timer1->PeerTick(); }); }},
};

TEST_F(WindowTest, EveryKeptFrameIsTheFrameDrawnAfreshAtEachPixelRatio) {
  form->Timer1->SetEnabled(false);
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    loopchart::qt::ChartImageRenderer renderer;
    QSize size(737, 393);
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(step.name) + " at ratio " + std::to_string(ratio));
      step.change(*form, size);
      const QImage& kept = renderer.Render(*form->Chart1, size, ratio);
      const QImage fresh = Fresh(*form->Chart1, size, ratio);
      ASSERT_EQ(kept.size(), fresh.size());
      EXPECT_TRUE(kept == fresh);
    }
  }
}

TEST_F(WindowTest, TheChartWidgetShowsTheFreshFrameTickAfterTick) {
  form->Timer1->SetEnabled(false);
  QWidget* chart = Widget(*form->Chart1);
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    Tick();
    const QImage shown =
        chart->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage fresh = Fresh(*form->Chart1, chart->size(), chart->devicePixelRatio());
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown == fresh);
  }
}

// The rectangles the widget's paint events ask to have painted.
class PaintedRects : public QObject {
 public:
  explicit PaintedRects(QWidget& widget) { widget.installEventFilter(this); }
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
};

TEST_F(WindowTest, ATickRepaintsTheChartWidgetsPlotAloneAndAZoomTheWholeChart) {
  form->Timer1->SetEnabled(false);
  QWidget* chart = Widget(*form->Chart1);
  Settle();
  const PaintedRects painted(*chart);
  Tick();
  Settle();
  QImage metrics_image(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter metrics_painter(&metrics_image);
  loopchart::qt::QtCanvas metrics(metrics_painter);
  const RectF plot = loopchart::chart::LayoutChart(form->Chart1->Scene().backdrop, metrics,
                                                   {static_cast<double>(chart->width()),
                                                    static_cast<double>(chart->height())})
                         .plot;
  const QRect plot_rect = loopchart::qt::QtCanvas::ToQRectF(plot).toAlignedRect();
  ASSERT_EQ(painted.rects, std::vector<QRect>{plot_rect});

  RunHandlersSafely([&] { form->TrackBar1->PeerNotified(150); });
  Settle();
  EXPECT_EQ(painted.rects.back(), chart->rect());
}

}  // namespace
