#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/WindowFixture.h"

namespace {

TEST_F(WindowTest, OpensAt852By524WithItsControlsWhereTheLayoutPutsThem) {
  const QWidget* window = Widget(*form);
  EXPECT_EQ(window->windowTitle(), "Form1");
  EXPECT_EQ(window->size(), QSize(852, 524));
  EXPECT_EQ(Widget(*form->Chart1)->geometry(), QRect(48, 32, 737, 393));
  EXPECT_EQ(Widget(*form->TrackBar1)->geometry(), QRect(16, 471, 817, 45));

  const auto* slider = static_cast<const QSlider*>(Widget(*form->TrackBar1));
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 200);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(slider->pageStep(), 10);
  EXPECT_EQ(slider->singleStep(), 1);
  EXPECT_EQ(slider->tickInterval(), 10);
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(slider->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Widget(*form->Chart1)->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(slider->nextInFocusChain(), Widget(*form->Chart1)) << "tab order: slider, then chart";
  EXPECT_EQ(window->font().pixelSize(), 11);
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
}

TEST_F(WindowTest, AChangeOfTheDesktopsPaletteRecoloursTheFormAndTheChart) {
  const QPalette saved = QApplication::palette();
  QPalette scheme = saved;  // a high-contrast scheme: black window, white text, dark blue faces
  scheme.setColor(QPalette::Base, Qt::black);
  scheme.setColor(QPalette::WindowText, Qt::white);
  scheme.setColor(QPalette::Button, QColor(0, 0, 128));
  QApplication::setPalette(scheme);
  Settle();
  EXPECT_EQ(Widget(*form)->palette().color(QPalette::Window), QColor(0, 0, 128));
  EXPECT_EQ(RenderChart().pixelColor(4, 4), QColor(Qt::black));
  QApplication::setPalette(saved);
  Settle();
  EXPECT_EQ(Widget(*form)->palette().color(QPalette::Window), saved.color(QPalette::Button));
}

// The window opens whole on its screen's work area: as the layout has it where that fits, else
// shrunk to the work area on the axes that do not fit, its controls following their anchors. In
// a display of LOOPCHART_SCREEN device pixels (the X server's), those are checked as well.
TEST_F(WindowTest, OpensWholeOnItsScreenShrunkOnlyWhereTheLayoutDoesNotFit) {
  const QWidget* window = Widget(*form);
  const QScreen* screen = window->screen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QSize frame_extra = frame.size() - window->size();
  SCOPED_TRACE("work area " + std::to_string(area.width()) + "x" + std::to_string(area.height()) +
               " at ratio " + std::to_string(screen->devicePixelRatio()));
  EXPECT_TRUE(area.contains(frame)) << "the whole window on the screen";
  const auto expected = [](int layout, int room) { return layout <= room ? layout : room; };
  // Shrunk to the room, or to a logical pixel less where the room's last one is only partly on
  // the screen's device pixels.
  const int width = expected(852, area.width() - frame_extra.width());
  const int height = expected(524, area.height() - frame_extra.height());
  EXPECT_LE(window->width(), width);
  EXPECT_GE(window->width(), width - 1);
  EXPECT_LE(window->height(), height);
  EXPECT_GE(window->height(), height - 1);
  EXPECT_EQ(form->ClientWidth(), window->width());
  EXPECT_EQ(form->ClientHeight(), window->height());
  EXPECT_EQ(Widget(*form->TrackBar1)->geometry(),
            QRect(16, window->height() - 8 - 45, window->width() - 16 - 19, 45))
      << "the slider at its distances from the bottom and the sides";
  EXPECT_EQ(Widget(*form->Chart1)->geometry(),
            QRect(48, 32, window->width() - 48 - 67, window->height() - 32 - 99));
  if (const char* screen_size = std::getenv("LOOPCHART_SCREEN")) {
    int device_width = 0;
    int device_height = 0;
    ASSERT_EQ(std::sscanf(screen_size, "%dx%d", &device_width, &device_height), 2);
    const qreal ratio = screen->devicePixelRatio();
    EXPECT_LE(std::lround((frame.x() + frame.width()) * ratio), device_width);
    EXPECT_LE(std::lround((frame.y() + frame.height()) * ratio), device_height);
    EXPECT_GT(852 * ratio, device_width) << "the case the test was made for: a screen too small";
  }
}

// In a high-contrast palette (a black window, white texts) the chart draws in the system's
// colours, the series in the highlight colour and stronger than the grid; outside it, in its own.
TEST_F(WindowTest, InAHighContrastPaletteTheChartDrawsInTheSystemsColours) {
  // No tick may move the series between the pictures compared, however slow the machine.
  form->Timer1->SetEnabled(false);
  const QPalette saved = QApplication::palette();
  const QImage own = RenderChart();
  const auto count = [](const QImage& image, QColor colour) {
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) found += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return found;
  };
  const QColor calm_blue(68, 102, 163);
  const QColor own_grid(224, 224, 224);
  ASSERT_GT(count(own, calm_blue), 200);
  ASSERT_GT(count(own, own_grid), 200);

  const QColor highlight(26, 235, 255);
  QPalette scheme = saved;
  scheme.setColor(QPalette::Window, Qt::black);
  scheme.setColor(QPalette::Base, Qt::black);
  scheme.setColor(QPalette::WindowText, Qt::white);
  scheme.setColor(QPalette::Highlight, highlight);
  PaintCounter chart_paints(Widget(*form->Chart1));
  QApplication::setPalette(scheme);
  Settle();
  EXPECT_TRUE(WaitUntil([&] { return chart_paints.paints > 0; })) << "the change repaints";
  const QImage contrasted = RenderChart();
  const loopchart::chart::ChartBackdrop backdrop = form->Chart1->Scene().backdrop;
  QApplication::setPalette(saved);
  Settle();

  EXPECT_EQ(contrasted.pixelColor(4, 4), QColor(Qt::black));
  EXPECT_GT(count(contrasted, highlight), 200) << "the series";
  EXPECT_GT(count(contrasted, Qt::white), 50) << "the texts and the frame";
  EXPECT_EQ(count(contrasted, calm_blue), 0);
  // Where the grid was drawn in the chart's own colour it is drawn in the scheme's grid colour
  // (but for the odd antialiased text pixel of the same grey).
  const Rgb grid = backdrop.grid;
  const QColor grid_colour(grid.red, grid.green, grid.blue);
  int grid_pixels = 0;
  int recoloured = 0;
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) {
      if (own.pixelColor(x, y) != own_grid) continue;
      ++grid_pixels;
      recoloured += contrasted.pixelColor(x, y) == grid_colour ? 1 : 0;
    }
  }
  EXPECT_GT(recoloured, grid_pixels * 9 / 10) << "the grid";
  const Rgb black{0, 0, 0, 255};
  EXPECT_GE(ContrastRatio({26, 235, 255, 255}, black), 4.5);
  EXPECT_LT(ContrastRatio(grid, black), ContrastRatio({26, 235, 255, 255}, black))
      << "the grid dimmer than the series";
  EXPECT_EQ(RenderChart(), own) << "and back in its own colours";
}

TEST_F(WindowTest, ResizingStretchesTheChartAndWidensTheSliderAtItsDistanceFromTheBottom) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{1000, 700}, Size{852, 524}, Size{700, 450}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Widget(*form)->resize(size.width, size.height);
    Settle();
    EXPECT_EQ(form->ClientWidth(), size.width);
    EXPECT_EQ(form->ClientHeight(), size.height);
    EXPECT_EQ(Widget(*form->Chart1)->geometry(),
              QRect(48, 32, size.width - 48 - 67, size.height - 32 - 99));
    const QRect slider = Widget(*form->TrackBar1)->geometry();
    EXPECT_EQ(slider, QRect(16, size.height - 8 - 45, size.width - 16 - 19, 45));
    EXPECT_EQ(size.height - (slider.y() + slider.height()), 8);
  }
}

TEST_F(WindowTest, EachTickRotatesTheSeriesAndRepaintsTheChartOnceAndNothingElse) {
  form->Timer1->SetEnabled(false);  // the ticks come from the test
  Settle();
  const auto start = form->Series1->YValues().Values;
  PaintCounter chart_paints(Widget(*form->Chart1));
  PaintCounter slider_paints(Widget(*form->TrackBar1));
  PaintCounter window_paints(Widget(*form));
  for (int tick = 1; tick <= 5; ++tick) {
    Tick();
    EXPECT_EQ(chart_paints.paints, tick - 1)
        << "the chart is drawn from the loop, after the handler";
    Settle();
    EXPECT_EQ(chart_paints.paints, tick);
    ASSERT_EQ(form->Series1->Count(), 250);
    for (int i = 0; i < 250; ++i) {
      ASSERT_EQ(form->Series1->XValue(i), i);
      ASSERT_EQ(form->Series1->YValue(i), start[static_cast<std::size_t>((i + tick) % 250)]);
    }
    EXPECT_TRUE(form->Chart1->BottomAxis().Automatic());
    EXPECT_EQ(form->Chart1->BottomAxis().Range(), (loopchart::chart::AxisRange{0.0, 249.0}));
  }
  EXPECT_EQ(slider_paints.paints, 0);
  EXPECT_EQ(window_paints.paints, 0);
}

TEST_F(WindowTest, TheTimerTicksByItselfEvery500Milliseconds) {
  EXPECT_EQ(form->Timer1->Interval(), 500);
  const double first = form->Series1->YValue(0);
  ASSERT_TRUE(WaitUntil([&] { return form->Series1->YValue(0) != first; }, 3000));
  EXPECT_EQ(form->Series1->Count(), 250);
}

TEST_F(WindowTest, TheChartDrawsTheSeriesInItsColourAlongItsPointsInsideThePlotOnly) {
  const QImage image = RenderChart();
  const auto geometry = Geometry();

  int inside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsSeriesColour(image.pixel(x, y))) continue;
      const PointF p{x + 0.5, y + 0.5};
      if (geometry.plot.Contains(p)) {
        ++inside;
      } else {
        EXPECT_TRUE(geometry.legend.Contains(p))
            << "series colour outside the plot at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 500);
  for (int i = 0; i < form->Series1->Count(); i += 7) {
    const PointF p = geometry.ToPixel(form->Series1->XValue(i), form->Series1->YValue(i));
    EXPECT_TRUE(IsSeriesColour(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y))))
        << "no dot at point " << i;
  }
}

// Where the line is drawn as separate segments, with the dots covering the joins,
// nothing along the way from one point to the next is left open: every device
// pixel the line passes through, or one beside it, is the series colour.
TEST_F(WindowTest, TheLineRunsWithoutAGapFromPointToPointAtHighPixelRatios) {
  const auto geometry = Geometry();
  for (const qreal ratio : {1.5, 2.0}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const QImage image = loopchart::qt::RenderChartImage(*form->Chart1, QSize(737, 393), ratio);
    const auto covered = [&](double x, double y) {
      const int px = static_cast<int>(x * ratio);
      const int py = static_cast<int>(y * ratio);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (image.valid(px + dx, py + dy) && IsSeriesColour(image.pixel(px + dx, py + dy))) {
            return true;
          }
        }
      }
      return false;
    };
    int gaps = 0;
    for (int i = 0; i + 1 < form->Series1->Count(); ++i) {
      const PointF from = geometry.ToPixel(form->Series1->XValue(i), form->Series1->YValue(i));
      const PointF to =
          geometry.ToPixel(form->Series1->XValue(i + 1), form->Series1->YValue(i + 1));
      const double length = std::hypot(to.x - from.x, to.y - from.y);
      const int steps = std::max(1, static_cast<int>(std::ceil(length * ratio * 2.0)));
      for (int step = 0; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        const double x = from.x + t * (to.x - from.x);
        const double y = from.y + t * (to.y - from.y);
        if (!covered(x, y)) {
          if (gaps++ == 0) ADD_FAILURE() << "a gap between points " << i << " and " << i + 1;
        }
      }
    }
    EXPECT_EQ(gaps, 0);
  }
}

// The slider's picture, row by row: the tick marks (a row with a mark at every tenth position,
// and nothing between) right under the groove and the thumb, all of it within the control.
TEST_F(WindowTest, TheSlidersTickMarksSitRightUnderItsGrooveWithinTheControl) {
  QWidget& slider = *Widget(*form->TrackBar1);
  Settle();
  const QImage image = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(817, 45));
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  // Whether row y shows something, and whether it shows tick marks: short runs of drawn pixels
  // at least 20 positions apart, 21 of them for the positions 1 to 200 every 10.
  const auto drawn = [&](int x, int y) { return image.pixel(x, y) != background; };
  const auto shows_something = [&](int y) {
    for (int x = 0; x < image.width(); ++x) {
      if (drawn(x, y)) return true;
    }
    return false;
  };
  const auto marks_in = [&](int y) {
    int marks = 0;
    for (int x = 0; x < image.width(); ++x) {
      if (drawn(x, y) && (x == 0 || !drawn(x - 1, y))) ++marks;
    }
    return marks;
  };
  int first_tick_row = -1, last_tick_row = -1, last_groove_row = -1;
  for (int y = 0; y < image.height(); ++y) {
    const int marks = marks_in(y);
    if (marks >= 19 && marks <= 23) {
      if (first_tick_row < 0) first_tick_row = y;
      last_tick_row = y;
    } else if (shows_something(y) && first_tick_row < 0) {
      last_groove_row = y;
    }
  }
  ASSERT_GE(first_tick_row, 0) << "no tick marks";
  ASSERT_GE(last_groove_row, 0) << "no groove";
  EXPECT_LE(first_tick_row - last_groove_row, 4) << "the ticks right under the groove and thumb";
  EXPECT_LE(last_tick_row, 30) << "near the groove, not at the control's bottom";
  EXPECT_LT(last_tick_row, image.height() - 1) << "inside the control";
  EXPECT_EQ(slider.geometry(), QRect(16, 471, 817, 45)) << "the control keeps its bounds";
}

}  // namespace
