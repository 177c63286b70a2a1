#include <QImage>
#include <QLabel>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <bit>
#include <vector>

#include "signal/ZoomStep.h"
#include "tests/SliderThumb.h"
#include "tests/WindowFixture.h"

namespace {

using loopchart::chart::AxisRange;

class ZoomTest : public SliderTest {
 protected:
  // The bottom axis as the zoom leaves it at `position`: 0 .. 2.49 x position, fixed.
  void ExpectZoomedTo(int position) {
    const TChartAxis& axis = form->Chart1->BottomAxis();
    EXPECT_EQ(form->TrackBar1->Position(), position);
    EXPECT_FALSE(axis.Automatic());
    EXPECT_FALSE(axis.AutomaticMinimum());
    EXPECT_FALSE(axis.AutomaticMaximum());
    EXPECT_EQ(axis.Minimum(), 0.0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(axis.Maximum()),
              std::bit_cast<std::uint64_t>(loopchart::signal::ScaledUpperLimit(position, 249.0)))
        << axis.Maximum();
  }
};

struct KeyCase {
  const char* name;
  std::vector<Qt::Key> keys;
  int position;
  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class ZoomByKeys : public ZoomTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ZoomByKeys, MoveTheSliderAsTheToolkitDoesAndScaleTheAxis) {
  for (const Qt::Key key : GetParam().keys) PressKey(key);
  ExpectZoomedTo(GetParam().position);
  EXPECT_FALSE(MainForm::FirstChange);
  EXPECT_EQ(MainForm::SavedMinimum, 0.0);
  EXPECT_EQ(MainForm::SavedMaximum, 249.0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ZoomByKeys,
    testing::Values(KeyCase{"Right", {Qt::Key_Right}, 101}, KeyCase{"Left", {Qt::Key_Left}, 99},
                    KeyCase{"Up", {Qt::Key_Up}, 101}, KeyCase{"Down", {Qt::Key_Down}, 99},
                    KeyCase{"PageUp", {Qt::Key_PageUp}, 110},
                    KeyCase{"PageDown", {Qt::Key_PageDown}, 90}, KeyCase{"Home", {Qt::Key_Home}, 1},
                    KeyCase{"End", {Qt::Key_End}, 200},
                    KeyCase{"To40",
                            {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown,
                             Qt::Key_PageDown, Qt::Key_PageDown},
                            40},
                    KeyCase{"EndAgainStaysAt200", {Qt::Key_End, Qt::Key_End}, 200},
                    KeyCase{"HomeAgainStaysAt1", {Qt::Key_Home, Qt::Key_Left}, 1},
                    KeyCase{"BackTo100IsAFixedRange", {Qt::Key_PageUp, Qt::Key_PageDown}, 100}),
    testing::PrintToStringParamName());

TEST_F(ZoomTest, EveryNotificationIsAChangeEventAtThePositionOfThatMoment) {
  std::vector<int> seen;
  const TNotifyEvent zoom = form->TrackBar1->OnChange;
  form->TrackBar1->OnChange = [&](TObject* sender) {
    seen.push_back(form->TrackBar1->Position());
    zoom(sender);
  };
  QTest::keyPress(slider, Qt::Key_Right);
  QTest::keyPress(slider, Qt::Key_Right);    // held: a second step
  QTest::keyRelease(slider, Qt::Key_Right);  // the end of the action
  EXPECT_EQ(seen, (std::vector<int>{101, 102, 102}));
}

TEST_F(ZoomTest, AThumbPressedAndReleasedAt100CapturesTheExtentAndLeavesTheAxisAutomatic) {
  const QRect handle = SliderThumb(*slider);
  PaintCounter chart_paints(Widget(*form->Chart1));
  QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
  QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center());
  Settle();

  EXPECT_EQ(form->TrackBar1->Position(), 100);
  EXPECT_FALSE(MainForm::FirstChange);
  EXPECT_EQ(MainForm::SavedMinimum, 0.0);
  EXPECT_EQ(MainForm::SavedMaximum, 249.0);
  EXPECT_TRUE(form->Chart1->BottomAxis().Automatic());
  EXPECT_EQ(form->Chart1->BottomAxis().Range(), (AxisRange{0.0, 249.0}));
  EXPECT_EQ(chart_paints.paints, 0);
}

TEST_F(ZoomTest, AnEventAtTheLastAppliedPositionChangesNothing) {
  for (int i = 0; i < 6; ++i) PressKey(Qt::Key_PageDown);
  ExpectZoomedTo(40);
  PaintCounter chart_paints(Widget(*form->Chart1));
  RunHandlersSafely([&] { form->TrackBar1->PeerNotified(40); });
  Settle();
  ExpectZoomedTo(40);
  EXPECT_EQ(chart_paints.paints, 0);
  EXPECT_EQ(MainForm::LastPosition, 40);
}

TEST_F(ZoomTest, DraggingTheThumbZoomsOnEachMoveWithItsPositionInATipCentredBelowIt) {
  std::vector<int> seen;
  const TNotifyEvent zoom = form->TrackBar1->OnChange;
  form->TrackBar1->OnChange = [&](TObject* sender) {
    seen.push_back(form->TrackBar1->Position());
    zoom(sender);
  };
  const QPoint grab = SliderThumb(*slider).center();
  QTest::mousePress(slider, Qt::LeftButton, {}, grab);
  auto* tip = slider->findChild<QLabel*>("loopchart-position-tip");
  ASSERT_NE(tip, nullptr);
  for (int step = 1; step <= 3; ++step) {
    QTest::mouseMove(slider, grab + QPoint(40 * step, 0));
    Settle();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(step)) << "no change event on move " << step;
    const int position = seen.back();
    EXPECT_GT(position, step == 1 ? 100 : seen[seen.size() - 2]);
    ExpectZoomedTo(position);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QString::number(position));
    const QRect thumb(slider->mapToGlobal(SliderThumb(*slider).topLeft()),
                      SliderThumb(*slider).size());
    const QRect shown(tip->pos(), tip->size());
    EXPECT_GT(shown.top(), thumb.bottom());
    EXPECT_LE(shown.top(), thumb.bottom() + 8);
    EXPECT_LE(std::abs(shown.center().x() - thumb.center().x()), 1)
        << "tip " << shown.left() << "+" << shown.width() << ", thumb " << thumb.left() << "+"
        << thumb.width();
  }
  QTest::mouseRelease(slider, Qt::LeftButton, {}, grab + QPoint(120, 0));
  Settle();
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(seen.size(), 4u) << "one more change event as the drag ends";
  EXPECT_EQ(seen.back(), seen[2]);
}

// A style in which a left press on the track jumps to the pressed position.
class JumpingTrackStyle : public QProxyStyle {
 public:
  JumpingTrackStyle() : QProxyStyle("fusion") {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

TEST_F(ZoomTest, APressOnTheTrackStepsByThePageSizeTowardsItWhateverTheStyle) {
  JumpingTrackStyle jumping;
  for (QStyle* style : {slider->style(), static_cast<QStyle*>(&jumping)}) {
    SCOPED_TRACE(style == &jumping ? "style that jumps" : "default style");
    slider->setStyle(style);
    for (const auto& [offset, expected] : {std::pair{150, 110}, std::pair{-150, 100}}) {
      const QPoint on_track = SliderThumb(*slider).center() + QPoint(offset, 0);
      QTest::mouseClick(slider, Qt::LeftButton, {}, on_track);
      Settle();
      EXPECT_EQ(form->TrackBar1->Position(), expected) << "press at " << offset;
    }
  }
  slider->setStyle(nullptr);
}

struct LimitsCase {
  const char* name;
  std::vector<AxisRange> calls;  // SetMinMax(minimum, maximum) in turn, from the automatic axis
  AxisRange shown;
  int paints;
  friend void PrintTo(const LimitsCase& c, std::ostream* out) { *out << c.name; }
};

class SetMinMaxRules : public ZoomTest, public testing::WithParamInterface<LimitsCase> {};

// SetMinMax fixes the axis for good, swaps reversed limits and redraws only when a limit changed.
TEST_P(SetMinMaxRules, FixTheAxisSwapReversedLimitsAndRedrawOnlyForAChange) {
  Settle();
  PaintCounter chart_paints(Widget(*form->Chart1));
  TChartAxis& axis = form->Chart1->BottomAxis();
  for (const AxisRange& limits : GetParam().calls) axis.SetMinMax(limits.minimum, limits.maximum);
  Settle();
  EXPECT_EQ(axis.Range(), GetParam().shown);
  EXPECT_FALSE(axis.Automatic());
  EXPECT_FALSE(axis.AutomaticMinimum());
  EXPECT_FALSE(axis.AutomaticMaximum());
  EXPECT_EQ(chart_paints.paints, GetParam().paints);
  Tick();  // the data no longer moves the fixed limits
  Settle();
  EXPECT_EQ(axis.Range(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SetMinMaxRules,
    testing::Values(
        LimitsCase{"NewLimits", {{0.0, 99.6}}, {0.0, 99.6}, 1},
        LimitsCase{"ReversedAreSwapped", {{99.6, 10.0}}, {10.0, 99.6}, 1},
        LimitsCase{"TheAutomaticExtentItselfRedrawsNothing", {{0.0, 249.0}}, {0.0, 249.0}, 0},
        LimitsCase{"TheSameAgainRedrawsNothing", {{0.0, 99.6}, {0.0, 99.6}}, {0.0, 99.6}, 1},
        LimitsCase{"TheSameReversedRedrawsNothing", {{0.0, 99.6}, {99.6, 0.0}}, {0.0, 99.6}, 1},
        LimitsCase{"OneLimitChangedRedraws", {{0.0, 99.6}, {0.0, 50.0}}, {0.0, 50.0}, 1},
        LimitsCase{"EqualLimits", {{5.0, 5.0}}, {5.0, 5.0}, 1}),
    testing::PrintToStringParamName());

// The leftmost and rightmost columns inside the plot that hold the series' colour.
std::pair<int, int> SeriesColumns(const QImage& image, const RectF& plot) {
  int first = -1;
  int last = -1;
  for (int x = static_cast<int>(plot.left); x < static_cast<int>(plot.right); ++x) {
    for (int y = static_cast<int>(plot.top); y < static_cast<int>(plot.bottom); ++y) {
      if (IsSeriesColour(image.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(ZoomTest, At200TheLineFillsTheLeftHalfAndTheTicksGoOnUnderIt) {
  PressKey(Qt::Key_End);
  const auto geometry = Geometry();
  const QImage before = RenderChart();
  const auto [first, last] = SeriesColumns(before, geometry.plot);
  const double middle = (geometry.plot.left + geometry.plot.right) / 2.0;
  EXPECT_LT(first, geometry.plot.left + 8);
  EXPECT_LT(last, middle + 3) << "nothing in the right half of the plot";
  EXPECT_GT(last, middle - 8);

  Tick();
  Settle();
  ExpectZoomedTo(200);
  EXPECT_NE(RenderChart(), before) << "the samples pass through the fixed window";
}

TEST_F(ZoomTest, At1ThePlotSpansAboutTwoAndAHalfSamples) {
  PressKey(Qt::Key_Home);
  const auto geometry = Geometry();
  EXPECT_EQ(geometry.bottom.Range(), (AxisRange{0.0, 2.49}));
  const auto [first, last] = SeriesColumns(RenderChart(), geometry.plot);
  EXPECT_LT(first, geometry.plot.left + 8);
  EXPECT_GT(last, geometry.plot.right - 8) << "the line runs on past the right edge";
  EXPECT_TRUE(geometry.plot.Contains(geometry.ToPixel(2.0, form->Series1->YValue(2))));
  EXPECT_FALSE(geometry.plot.Contains(geometry.ToPixel(3.0, form->Series1->YValue(3))));
}

// The rightmost column of the frame on the plot's middle row: the first pixel from the
// image's right edge that is not the chart's background.
int FrameRightColumn(const QImage& image, int row) {
  const QRgb background = image.pixel(image.width() - 1, row);
  for (int x = image.width() - 1; x >= 0; --x) {
    if (image.pixel(x, row) != background) return x;
  }
  return -1;
}

TEST_F(ZoomTest, ThePlotFrameStaysPutAtEveryPositionAndEveryTick) {
  PressKey(Qt::Key_Home);
  const RectF plot = Geometry().plot;
  const int middle = static_cast<int>((plot.top + plot.bottom) / 2.0);
  for (int position = 1; position <= 200; ++position) {
    SCOPED_TRACE(position);
    ASSERT_EQ(form->TrackBar1->Position(), position);
    Tick();
    EXPECT_EQ(Geometry().plot, plot);
    EXPECT_EQ(FrameRightColumn(RenderChart(), middle), static_cast<int>(plot.right) - 1);
    PressKey(Qt::Key_Right);
  }
}

// The chart never keeps the focus: however it gets it, it hands it to the slider (the
// conformance suite shows that on every backend); here what Qt's posted hand-off adds.
class FocusTest : public ZoomTest {};

TEST_F(FocusTest, KeysQueuedRightBehindATabReachTheSliderInTheirOrder) {
  // Each pair arrives before the loop has run the chart's posted hand-off.
  for (int round = 0; round < 5; ++round) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  }
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  }
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), slider);
  ExpectZoomedTo(103);
}

}  // namespace
