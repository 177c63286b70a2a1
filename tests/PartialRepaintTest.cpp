// A repaint of part of the chart changes no pixel: the picture it leaves is the frame drawn
// afresh, whole.
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "components/qt/QtCanvas.h"
#include "tests/WindowFixture.h"

namespace {

// The chart's frame at `size`, drawn whole onto a canvas of its own.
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

// Where the chart's plot lies at `size`.
RectF Plot(const TChart& chart, QSize size) {
  QImage metrics_image(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter metrics_painter(&metrics_image);
  loopchart::qt::QtCanvas metrics(metrics_painter);
  return loopchart::chart::LayoutChart(
             chart.Scene().backdrop, metrics,
             {static_cast<double>(size.width()), static_cast<double>(size.height())})
      .plot;
}

QRect PlotRect(const TChart& chart, QSize size) {
  return loopchart::qt::QtCanvas::ToQRectF(Plot(chart, size)).toAlignedRect();
}

struct Step {
  const char* name;
  void (*change)(TForm1& form, QSize& size);
  bool plot_alone;  // repainted as a tick asks: the plot alone
};

void TickStep(TForm1& form, QSize&) {
  RunHandlersSafely([&] { form.Timer1->PeerTick(); });
}

const Step kSteps[] = {
    {"First", [](TForm1&, QSize&) {}, false},
    {"Tick", TickStep, true},
    {"AnotherTick", TickStep, true},
    {"ZoomTo200",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.TrackBar1->PeerNotified(200); }); },
     false},
    {"TickZoomed", TickStep, true},
    {"ZoomTo37",
     [](TForm1& form, QSize&) { RunHandlersSafely([&] { form.TrackBar1->PeerNotified(37); }); },
     false},
    {"TickAt37", TickStep, true},
    {"Smaller",
     [](TForm1&, QSize& size) {
       size = {500, 300};
     },
     false},
    {"TickSmaller", TickStep, true},
};

TEST_F(WindowTest, EachRepaintOfThePlotAloneLeavesTheFrameDrawnAfreshAtEachPixelRatio) {
  form->Timer1->SetEnabled(false);
  for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
    loopchart::qt::ChartImageRenderer renderer;
    QSize size(737, 393);
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(step.name) + " at ratio " + std::to_string(ratio));
      step.change(*form, size);
      const std::optional<RectF> area =
          step.plot_alone ? std::optional<RectF>(Plot(*form->Chart1, size)) : std::nullopt;
      const QImage& kept = renderer.Render(*form->Chart1, size, ratio, area);
      const QImage fresh = Fresh(*form->Chart1, size, ratio);
      ASSERT_EQ(kept.size(), fresh.size());
      EXPECT_TRUE(kept == fresh);
    }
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

// The chart as the screen shows it: the window's pixels read back from the display (from the X
// server on X11), where a repaint of the plot alone leaves the rest as earlier frames drew it.
QImage OnScreen(QWidget& chart) {
  QWidget& window = *chart.window();
  const QPoint at = chart.mapTo(&window, QPoint(0, 0));
  const QPixmap shot =
      window.screen()->grabWindow(window.winId(), at.x(), at.y(), chart.width(), chart.height());
  return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return differing;
}

// What a window shows after repaints of the plot alone (a tick) is what a repaint of the
// whole chart shows, drawn afresh: across ticks, after a zoom and after a resize. Under Xvfb the
// screen is the X server's; on the offscreen platform it is the window's backing store.
TEST_F(WindowTest, TheScreenShowsTheFreshFrameAfterEveryRepaintOfThePlotAlone) {
  form->Timer1->SetEnabled(false);
  QWidget* chart = Widget(*form->Chart1);
  Settle();
  const PaintedRects painted(*chart);
  const auto repainted = [&](const auto& change) {
    const std::size_t before = painted.rects.size();
    change();
    return WaitUntil([&] { return painted.rects.size() > before; });
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"AsOpened", nullptr},
      {"ZoomTo200", [&] { RunHandlersSafely([&] { form->TrackBar1->PeerNotified(200); }); }},
      {"Larger", [&] { Widget(*form)->resize(1000, 640); }},
      {"ZoomTo37", [&] { RunHandlersSafely([&] { form->TrackBar1->PeerNotified(37); }); }},
      {"Smaller", [&] { Widget(*form)->resize(700, 450); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    if (change) {
      ASSERT_TRUE(repainted(change));
    }
    for (int tick = 1; tick <= 3; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      ASSERT_TRUE(repainted([&] { Tick(); }));
      // The plot alone; at a fractional scale Qt takes in the device pixels its edges cut.
      const QRect plot = PlotRect(*form->Chart1, chart->size());
      const QRect asked = painted.rects.back();
      EXPECT_TRUE(asked.contains(plot) && plot.adjusted(-1, -1, 1, 1).contains(asked))
          << "a tick repaints the plot alone";
      const QImage shown = OnScreen(*chart);
      // The reference: the same screen after a repaint of the whole chart, drawn afresh.
      ASSERT_TRUE(repainted([&] { chart->update(); }));
      Settle();
      const QImage fresh = OnScreen(*chart);
      ASSERT_EQ(shown.size(), fresh.size());
      EXPECT_EQ(DifferingPixels(shown, fresh), 0);
      if (chart->devicePixelRatio() == 1.0) {
        // At scale 1 the screen's pixels are also those of the frame drawn off screen.
        const QImage drawn =
            Fresh(*form->Chart1, chart->size(), 1.0).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(DifferingPixels(shown, drawn), 0);
      }
    }
  }
}

TEST_F(WindowTest, ATickRepaintsTheChartWidgetsPlotAloneAndAZoomTheWholeChart) {
  form->Timer1->SetEnabled(false);
  QWidget* chart = Widget(*form->Chart1);
  Settle();
  const PaintedRects painted(*chart);
  Tick();
  Settle();
  ASSERT_EQ(painted.rects, std::vector<QRect>{PlotRect(*form->Chart1, chart->size())});

  RunHandlersSafely([&] { form->TrackBar1->PeerNotified(150); });
  Settle();
  EXPECT_EQ(painted.rects.back(), chart->rect());
}

}  // namespace
