#include <gtest/gtest.h>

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

}  // namespace
