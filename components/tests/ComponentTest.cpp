#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "components/Application.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/TrackBar.h"
#include "components/null/NullBackend.h"

namespace {

// Counts its own destruction.
class Probe : public TComponent {
 public:
  static constexpr std::string_view kClassName = "Probe";
  std::string_view ClassName() const override { return kClassName; }
  Probe(TComponent* owner, int& destroyed) : TComponent(owner), destroyed_(destroyed) {}
  ~Probe() override { ++destroyed_; }

 private:
  int& destroyed_;
};

TEST(Component, OwnersDestroyWhatTheyOwnAndOwnedPartsLeaveTheirOwner) {
  int destroyed = 0;
  {
    TForm owner(nullptr);
    auto* first = new Probe(&owner, destroyed);
    new Probe(first, destroyed);  // owned by the first
    auto* second = new Probe(&owner, destroyed);
    first->SetName("First");
    EXPECT_EQ(owner.FindComponent("First"), first);
    EXPECT_THROW(second->SetName("First"), Exception) << "names are unique among siblings";
    EXPECT_THROW(second->SetName("2nd"), Exception) << "names are identifiers";
    delete second;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.ComponentCount(), 1);
  }
  EXPECT_EQ(destroyed, 3);
}

struct AnchorCase {
  const char* name;
  TAnchors anchors;
  int width, height;                             // the parent's new client size
  int left, top, control_width, control_height;  // the control's bounds then
};

TEST(Control, AnchorsKeepTheDistancesToTheAnchoredEdgesAndNeverGoNegative) {
  // The parent is 200 x 100; the control sits at 20,10 with size 150 x 60 (30 and 30 from the far
  // edges).
  const AnchorCase cases[] = {
      {"LeftTop", {akLeft, akTop}, 400, 300, 20, 10, 150, 60},
      {"Stretched", {akLeft, akTop, akRight, akBottom}, 400, 300, 20, 10, 350, 260},
      {"RightBottom", {akRight, akBottom}, 400, 300, 220, 210, 150, 60},
      {"WidensAtBottom", {akLeft, akRight, akBottom}, 400, 300, 20, 210, 350, 60},
      {"StretchedToNothing", {akLeft, akTop, akRight, akBottom}, 0, 0, 20, 10, 0, 0},
      {"StretchedHuge",
       {akLeft, akTop, akRight, akBottom},
       1000000,
       1000000,
       20,
       10,
       999950,
       999960},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm parent(nullptr);
    parent.SetClientSize(200, 100);
    auto* control = new TTrackBar(&parent);
    control->SetParent(&parent);
    control->SetBounds(20, 10, 150, 60);
    control->SetAnchors(c.anchors);
    parent.SetClientSize(c.width, c.height);
    EXPECT_EQ(control->Left(), c.left);
    EXPECT_EQ(control->Top(), c.top);
    EXPECT_EQ(control->Width(), c.control_width);
    EXPECT_EQ(control->Height(), c.control_height);
    parent.SetClientSize(200, 100);
    EXPECT_EQ(control->Width(), 150) << "and back";
    EXPECT_EQ(control->Height(), 60);
  }
}

// A window larger than its screen's room opens shrunk to it, on the axes that do not fit, with
// its anchored controls following; one that fits, or a later Show, is left as it is.
TEST(Form, OpensShrunkToItsScreensRoomOnlyWhereItDoesNotFitAndNeverGrows) {
  using loopchart::backend::ClientSize;
  using loopchart::backend::NullBackend;
  struct Case {
    const char* name;
    ClientSize room;
    int width;
    int height;
  };
  const Case cases[] = {
      {"Fits", {1000, 800}, 852, 524},
      {"FitsExactly", {852, 524}, 852, 524},
      {"TooLow", {1000, 500}, 852, 500},
      {"TooNarrow", {683, 800}, 683, 524},
      {"TooSmallBothWays", {683, 483}, 683, 483},
      {"NoRoomAtAll", {0, -20}, 1, 1},
  };
  NullBackend& backend = NullBackend::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.largest_client_size = c.room;
    TForm form(nullptr);
    form.SetClientSize(852, 524);
    auto* slider = new TTrackBar(&form);
    slider->SetParent(&form);
    slider->SetBounds(8, 480, 836, 36);
    slider->SetAnchors({akLeft, akRight, akBottom});
    form.Show();
    EXPECT_EQ(form.ClientWidth(), c.width);
    EXPECT_EQ(form.ClientHeight(), c.height);
    EXPECT_EQ(slider->Width(), std::max(0, c.width - 16)) << "anchored left and right";
    EXPECT_EQ(form.ClientHeight() - slider->Top(), 44) << "anchored to the bottom";
    form.Close();
    backend.largest_client_size = ClientSize{100, 100};
    form.Show();
    EXPECT_EQ(form.ClientWidth(), c.width) << "only the first Show fits the window";
  }
  backend.largest_client_size.reset();
  TForm unknown(nullptr);
  unknown.SetClientSize(852, 524);
  unknown.Show();
  EXPECT_EQ(unknown.ClientWidth(), 852) << "no screen, nothing to fit";
}

TEST(Form, PlaceInsideMovesAWindowInByTheLeastDistanceOrToTheAreasStart) {
  struct Case {
    const char* name;
    int start, length, area_start, area_length, placed;
  };
  const Case cases[] = {
      {"Inside", 10, 100, 0, 500, 10},         {"PastTheEnd", 450, 100, 0, 500, 400},
      {"BeforeTheStart", -30, 100, 0, 500, 0}, {"OffsetArea", 0, 100, 40, 500, 40},
      {"AsLongAsTheArea", 70, 500, 0, 500, 0}, {"LongerThanTheArea", 70, 600, 24, 500, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceInside(c.start, c.length, c.area_start, c.area_length), c.placed);
  }
}

TEST(Colors, ContrastRatiosAndHighContrastPairs) {
  constexpr Rgb kBlack{0, 0, 0, 255};
  constexpr Rgb kWhite{255, 255, 255, 255};
  EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9) << "either order";
  EXPECT_NEAR(ContrastRatio(kWhite, kWhite), 1.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Rgb{68, 102, 163, 255}, kBlack), 3.7, 0.05) << "palette 13 on black";
  EXPECT_NEAR(ContrastRatio(Rgb{118, 118, 118, 255}, kWhite), 4.54, 0.01);
  struct Case {
    const char* name;
    Rgb window;
    Rgb text;
    bool high_contrast;
  };
  const Case cases[] = {
      {"WhiteOnBlack", kBlack, kWhite, true},
      {"BlackOnWhite", kWhite, kBlack, true},
      {"YellowOnBlack", kBlack, {255, 255, 0, 255}, true},
      {"DarkBlueOnWhite", kWhite, {0, 0, 128, 255}, true},
      {"GreyOnBlack", kBlack, {100, 100, 100, 255}, false},
      {"FusionsLightGrey", {239, 239, 239, 255}, kBlack, false},
      {"BreezeDark", {49, 54, 59, 255}, {252, 252, 252, 255}, false},
      {"NearlyWhite", {250, 250, 250, 255}, kBlack, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsHighContrastPair(c.window, c.text), c.high_contrast);
  }
}

TEST(TrackBar, KeepsItsPositionInsideItsRangeAndFiresOnlyForTheUser) {
  TForm form(nullptr);
  TTrackBar trackbar(&form);
  int changes = 0;
  trackbar.OnChange = [&](TObject*) { ++changes; };
  trackbar.SetMax(200);
  trackbar.SetMin(1);
  trackbar.SetPosition(500);
  EXPECT_EQ(trackbar.Position(), 200);
  trackbar.SetMin(250);
  EXPECT_EQ(trackbar.Max(), 250);
  EXPECT_EQ(trackbar.Position(), 250);
  EXPECT_EQ(changes, 0) << "code that sets the position fires nothing";
  trackbar.PeerNotified(250);
  trackbar.PeerNotified(-4);
  EXPECT_EQ(changes, 2) << "every notification fires, also at an unchanged position";
  EXPECT_EQ(trackbar.Position(), 250);
  EXPECT_THROW(trackbar.SetPageSize(-1), EInvalidOperation);
}

TEST(Timer, TicksWhileEnabledWithAnIntervalAndAHandler) {
  auto& backend = loopchart::backend::NullBackend::Instance();
  TForm owner(nullptr);
  TTimer timer(&owner);
  int ticks = 0;
  backend.TickAll();
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  });
  backend.TickAll();
  timer.SetEnabled(false);
  backend.TickAll();
  timer.SetEnabled(true);
  timer.SetInterval(0);
  backend.TickAll();
  timer.SetInterval(500);
  backend.TickAll();
  EXPECT_EQ(ticks, 2);
}

TEST(Application, ReportsOneFailureAtATimeDropsAbortsAndNamesNoMessageForStrangers) {
  auto& backend = loopchart::backend::NullBackend::Instance();
  Application->Initialize();
  backend.messages_shown.clear();
  RunHandlersSafely([] { throw Exception("first"); });
  RunHandlersSafely([] { throw Exception("second, while the first is pending"); });
  RunHandlersSafely([] { Abort(); });
  backend.ProcessEvents();
  RunHandlersSafely([] { throw 42; });
  backend.ProcessEvents();
  EXPECT_EQ(backend.messages_shown, (std::vector<std::string>{"first", ""}));
}

// A report that outlives the backend's call (the browser's) keeps the next failures out until
// the backend says it has closed.
TEST(Application, AReportStillOpenAfterTheBackendsCallHoldsTheNextOnesBackUntilItCloses) {
  auto& backend = loopchart::backend::NullBackend::Instance();
  Application->Initialize();
  backend.messages_shown.clear();
  backend.reports_stay_open = true;
  const int shown_before = Application->ReportsShown();
  RunHandlersSafely([] { throw Exception("first"); });
  backend.ProcessEvents();
  RunHandlersSafely([] { throw Exception("while the first is open"); });
  backend.ProcessEvents();
  Application->PeerReportClosed();
  RunHandlersSafely([] { throw Exception("after it closed"); });
  backend.ProcessEvents();
  backend.reports_stay_open = false;
  Application->PeerReportClosed();
  EXPECT_EQ(backend.messages_shown, (std::vector<std::string>{"first", "after it closed"}));
  EXPECT_EQ(Application->ReportsShown() - shown_before, 2) << "dropped failures are not counted";
}

}  // namespace
