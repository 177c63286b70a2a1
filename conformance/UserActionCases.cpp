// The user's actions in an order the machine chooses: seeded random sequences of keys, clicks on
// the slider's track and thumb and on the chart, drags of the thumb, resizes of the window and
// waits of a few ticks, played on the program's window through the driver, with what the program
// promises checked after every step. A sequence that fails is shrunk to the fewest steps that
// still fail (by dropping steps) and printed with its seed.
//
// Each run plays kSequences sequences of kSteps steps, seeds 1, 2, ...; LOOPCHART_FUZZ_SEED=<n>
// plays the one sequence of seed n, LOOPCHART_FUZZ_STEPS=<n> makes every sequence n steps long
// and LOOPCHART_FUZZ_SEQUENCES=<n> plays n sequences.
// A seed gives the same steps on every backend and every build (the generator is std::mt19937,
// whose numbers the standard fixes, taken modulo by hand); a backend without windows plays only
// the resizes and the waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/Application.h"
#include "conformance/BackendDriver.h"
#include "ui/MainForm.h"

namespace loopchart::conformance {
namespace {

constexpr int kSequences = 16;
constexpr int kSteps = 25;
// The most replays a shrink may take, and the longest it may go on: each opens the window afresh,
// and a step that fails by a timeout takes seconds.
constexpr int kMostReplays = 120;
constexpr auto kLongestShrink = std::chrono::seconds(90);

// The slider's range and steps, and the data's extent along X, as the stored layout gives them.
constexpr int kMin = 1;
constexpr int kMax = 200;
constexpr int kLineSize = 1;
constexpr int kPageSize = 10;
constexpr double kExtentMaximum = 249.0;

int EnvironmentNumber(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return otherwise;
  return std::atoi(text);
}

struct Step {
  enum class Kind { Key, ClickThumb, ClickTrack, ClickChart, Drag, Resize, Wait };
  Kind kind = Kind::Wait;
  Key key = Key::Tab;
  int a = 0;  // ClickTrack: 0 left of the thumb, 1 right; ClickChart: x in per cent; Drag: by
              // how many pixels; Resize: width; Wait: ticks
  int b = 0;  // ClickTrack, ClickChart: how far along, in per cent; Resize: height
};

const char* KeyName(Key key) {
  switch (key) {
    case Key::Tab: return "Tab";
    case Key::ShiftTab: return "Shift+Tab";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::PageUp: return "Page Up";
    case Key::PageDown: return "Page Down";
    case Key::Home: return "Home";
    case Key::End: return "End";
  }
  return "?";
}

std::string Describe(const Step& step) {
  switch (step.kind) {
    case Step::Kind::Key: return std::string("key ") + KeyName(step.key);
    case Step::Kind::ClickThumb: return "click on the thumb";
    case Step::Kind::ClickTrack:
      return std::string("click on the track ") + (step.a == 0 ? "left" : "right") +
             " of the thumb, " + std::to_string(step.b) + "% of the way";
    case Step::Kind::ClickChart:
      return "click on the chart at " + std::to_string(step.a) + "%, " + std::to_string(step.b) +
             "%";
    case Step::Kind::Drag: return "drag the thumb by " + std::to_string(step.a) + " px";
    case Step::Kind::Resize:
      return "resize the window to " + std::to_string(step.a) + " x " + std::to_string(step.b);
    case Step::Kind::Wait: return "wait " + std::to_string(step.a) + " tick(s)";
  }
  return "?";
}

std::vector<Step> Generate(std::uint32_t seed, int steps) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) {
    return static_cast<int>(random() % static_cast<std::uint32_t>(n));
  };
  constexpr Key kKeys[] = {Key::Tab,  Key::ShiftTab, Key::Left,     Key::Right, Key::Up,
                           Key::Down, Key::PageUp,   Key::PageDown, Key::Home,  Key::End};
  std::vector<Step> sequence;
  for (int i = 0; i < steps; ++i) {
    Step step;
    const int roll = pick(19);  // keys 8, the thumb 2 and 2, the track 2, the chart 2, resizes 1,
                                // waits 2
    if (roll < 8) {
      step.kind = Step::Kind::Key;
      step.key = kKeys[pick(10)];
    } else if (roll < 10) {
      step.kind = Step::Kind::ClickThumb;
    } else if (roll < 12) {
      step.kind = Step::Kind::Drag;
      step.a = pick(801) - 400;
    } else if (roll < 14) {
      step.kind = Step::Kind::ClickTrack;
      step.a = pick(2);
      step.b = pick(100);
    } else if (roll < 16) {
      step.kind = Step::Kind::ClickChart;
      step.a = pick(100);
      step.b = pick(100);
    } else if (roll < 17) {
      step.kind = Step::Kind::Resize;
      step.a = 420 + pick(681);
      step.b = 320 + pick(401);
    } else {
      step.kind = Step::Kind::Wait;
      step.a = 1 + pick(3);
    }
    sequence.push_back(step);
  }
  return sequence;
}

// The upper limit the zoom gives a position, as the 32-bit program forms it: the product of the
// position and the captured maximum, then that times the double nearest 0.01, both in the x87's
// extended precision, rounded to a double once.
double UpperLimit(int position, double captured_maximum) {
  const long double product = static_cast<long double>(position) * captured_maximum;
  return static_cast<double>(product * static_cast<long double>(0.01));
}

// What the program must show, worked out from the change events the slider gave.
struct Expected {
  bool first_change = true;
  int last_position = 100;
  bool automatic = true;
  double maximum = kExtentMaximum;
  std::vector<double> y;  // the series' values

  void Changed(int position) {
    first_change = false;  // the captured extent is the automatic one: 0 to 249
    if (position == last_position) return;
    last_position = position;
    automatic = false;
    maximum = UpperLimit(position, kExtentMaximum);
  }
};

// One sequence played on a window opened afresh, as at the start of a run of the program, with
// a driver of its own (a driver tells the windows it has met by their handles, which a new
// window may reuse).
class Play {
 public:
  Play() : driver_holder_(MakeDriver()), driver_(*driver_holder_), windows_(driver_.HasWindows()) {
    MainForm::ResetZoomToStart();
    Application->CreateForm(form_);
    form_->Timer1->SetEnabled(false);  // the waits let the ticks pass
    form_->TrackBar1->OnChange = [this](TObject* sender) {
      changes_.push_back(form_->TrackBar1->Position());
      form_->TrackBar1Change(sender);
    };
    // A report that opens all the same is seen and closed, so that the sequence fails rather
    // than waits for a user.
    watching_ = driver_.RunEvery([this] {
      const auto open = driver_.OpenReports();
      if (open.empty()) return;
      if (report_.empty()) report_ = open.front();
      driver_.CloseReports();
    });
    reports_before_ = Application->ReportsShown();
    form_->Show();
    shown_ = driver_.WaitUntil([&] { return driver_.Shown(*form_); });
    if (windows_) {
      form_->TrackBar1->SetFocus();
      driver_.WaitUntil([&] { return driver_.Focused(*form_->TrackBar1); });
    }
    for (int i = 0; i < form_->Series1->Count(); ++i)
      expected_.y.push_back(form_->Series1->YValue(i));
  }
  ~Play() {
    watching_.reset();
    delete form_;
    driver_.Settle();
    driver_.CloseReports();
  }
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  // Plays the steps in order; the first promise broken, with the step it followed, or nothing.
  std::optional<std::string> Run(const std::vector<Step>& steps) {
    if (!shown_) return "the window never showed";
    if (auto broken = Check(nullptr, 100)) return broken;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      played_ = i + 1;
      const int before = form_->TrackBar1->Position();
      const bool slider_focused = windows_ && driver_.Focused(*form_->TrackBar1);
      changes_.clear();
      if (auto broken = Perform(steps[i]))
        return "after step " + std::to_string(i + 1) + ": " + *broken;
      const Key* key = steps[i].kind == Step::Kind::Key && slider_focused ? &steps[i].key : nullptr;
      if (auto broken = Check(key, before)) {
        return "after step " + std::to_string(i + 1) + " (" + Describe(steps[i]) + "): " + *broken;
      }
    }
    return std::nullopt;
  }
  // How many steps Run played, the one that broke a promise included.
  std::size_t Played() const { return played_; }

 private:
  std::optional<std::string> Perform(const Step& step) {
    TTrackBar& slider = *form_->TrackBar1;
    switch (step.kind) {
      case Step::Kind::Wait:
        for (int tick = 0; tick < step.a; ++tick) {
          if (auto broken = Tick()) return "tick " + std::to_string(tick + 1) + ": " + *broken;
        }
        return std::nullopt;
      case Step::Kind::Resize:
        driver_.ResizeAsTheUserDoes(*form_, step.a, step.b);
        return std::nullopt;
      default: break;
    }
    if (!windows_) return std::nullopt;  // input has no place here
    const RectF thumb = driver_.ThumbOf(slider);
    const int thumb_x = static_cast<int>((thumb.left + thumb.right) / 2.0);
    const int thumb_y = static_cast<int>((thumb.top + thumb.bottom) / 2.0);
    switch (step.kind) {
      case Step::Kind::Key: driver_.PressKey(step.key); break;
      case Step::Kind::ClickThumb: driver_.Click(slider, thumb_x, thumb_y); break;
      case Step::Kind::Drag:
        driver_.Drag(slider, thumb_x, thumb_y, thumb_x + step.a, thumb_y);
        break;
      case Step::Kind::ClickTrack: {
        // Between the slider's end and the thumb, on the side asked for where there is room.
        constexpr int kClear = 3;
        const int left_low = kClear;
        const int left_high = static_cast<int>(thumb.left) - kClear;
        const int right_low = static_cast<int>(thumb.right) + kClear;
        const int right_high = slider.Width() - kClear;
        bool left = step.a == 0;
        if (left && left_high <= left_low) left = false;
        if (!left && right_high <= right_low) left = true;
        const int low = left ? left_low : right_low;
        const int high = left ? left_high : right_high;
        if (high <= low) break;  // a thumb as wide as the slider: no track to click
        driver_.Click(slider, low + (high - low) * step.b / 100, thumb_y);
        break;
      }
      case Step::Kind::ClickChart: {
        const TChart& chart = *form_->Chart1;
        const int x = std::clamp(chart.Width() * step.a / 100, 1, std::max(1, chart.Width() - 2));
        const int y = std::clamp(chart.Height() * step.b / 100, 1, std::max(1, chart.Height() - 2));
        driver_.Click(chart, x, y);
        break;
      }
      default: break;
    }
    return std::nullopt;
  }

  // One tick as the timer delivers it: the series rotated by one sample, and one paint of the
  // chart for it, from the loop after the handler.
  std::optional<std::string> Tick() {
    driver_.Settle();
    const int paints = windows_ ? driver_.PaintsOf(*form_->Chart1) : 0;
    RunHandlersSafely([&] { form_->Timer1->PeerTick(); });
    std::rotate(expected_.y.begin(), expected_.y.begin() + 1, expected_.y.end());
    if (windows_) {
      const auto painted = [&] { return driver_.PaintsOf(*form_->Chart1); };
      if (!driver_.WaitUntil([&] { return painted() > paints; }))
        return "the tick was never painted";
      driver_.Settle();
      if (painted() != paints + 1) {
        return std::to_string(painted() - paints) + " paints for one tick";
      }
    } else {
      driver_.Settle();
    }
    return std::nullopt;
  }

  // The promises, after a step or as the window opened. `key`: the key the step pressed on the
  // focused slider, whose position was `before`.
  std::optional<std::string> Check(const Key* key, int before) {
    std::ostringstream broken;
    for (const int position : changes_) {
      if (position < kMin || position > kMax) {
        broken << "a change event at position " << position;
        return broken.str();
      }
      expected_.Changed(position);
    }
    const int position = form_->TrackBar1->Position();
    if (position < kMin || position > kMax) {
      broken << "the slider at position " << position;
      return broken.str();
    }
    if (position != before && (changes_.empty() || changes_.back() != position)) {
      broken << "the slider moved from " << before << " to " << position
             << " without a change event at its new position";
      return broken.str();
    }
    if (key != nullptr) {
      const auto to = [](int p) { return std::clamp(p, kMin, kMax); };
      bool moved_right = false;
      switch (*key) {
        case Key::Tab:
        case Key::ShiftTab: moved_right = position == before; break;
        case Key::Left: moved_right = position == to(before - kLineSize); break;
        case Key::Right: moved_right = position == to(before + kLineSize); break;
        case Key::Up:
        case Key::Down:
          moved_right = position == to(before - kLineSize) || position == to(before + kLineSize);
          break;
        case Key::PageUp:
        case Key::PageDown:
          moved_right = position == to(before - kPageSize) || position == to(before + kPageSize);
          break;
        case Key::Home: moved_right = position == kMin; break;
        case Key::End: moved_right = position == kMax; break;
      }
      if (!moved_right) {
        broken << "the key took the slider from " << before << " to " << position;
        return broken.str();
      }
    }
    if (windows_ && driver_.PositionShown(*form_->TrackBar1) != position) {
      broken << "the toolkit's slider shows " << driver_.PositionShown(*form_->TrackBar1)
             << ", its position is " << position;
      return broken.str();
    }

    const TChartAxis& axis = form_->Chart1->BottomAxis();
    const double want_maximum = expected_.automatic ? kExtentMaximum : expected_.maximum;
    if (axis.Automatic() != expected_.automatic || axis.Minimum() != 0.0 ||
        axis.Maximum() != want_maximum) {
      broken.precision(17);
      broken << "the bottom axis is " << (axis.Automatic() ? "automatic " : "fixed ")
             << axis.Minimum() << " to " << axis.Maximum() << ", not "
             << (expected_.automatic ? "automatic " : "fixed ") << "0 to " << want_maximum
             << " (slider at " << position << ", last applied " << expected_.last_position
             << (expected_.first_change ? ", no change event yet)" : ")");
      return broken.str();
    }

    const int count = form_->Series1->Count();
    if (count != static_cast<int>(expected_.y.size())) {
      broken << count << " points in the series";
      return broken.str();
    }
    for (int i = 0; i < count; ++i) {
      if (form_->Series1->XValue(i) != i ||
          form_->Series1->YValue(i) != expected_.y[static_cast<std::size_t>(i)]) {
        broken << "the series is not its start rotated by one sample a tick, at point " << i;
        return broken.str();
      }
    }

    if (windows_) {
      const TControl& slider = *form_->TrackBar1;
      if (driver_.Focused(*form_->Chart1)) return std::string("the focus rests on the chart");
      if (!driver_.WaitUntil([&] { return driver_.Focused(slider); }, 2000)) {
        return std::string("the focus is not on the slider, the window's one place for it");
      }
      if (!driver_.Shown(*form_) || driver_.InputBlocked(*form_)) {
        return std::string("the window is not shown, or not open to input");
      }
    }
    if (!report_.empty()) return "a report opened: " + report_;
    if (Application->ReportsShown() != reports_before_)
      return std::string("a failure was reported");
    return std::nullopt;
  }

  std::unique_ptr<BackendDriver> driver_holder_;
  BackendDriver& driver_;
  bool windows_;
  TForm1* form_ = nullptr;
  std::vector<int> changes_;
  Expected expected_;
  std::shared_ptr<void> watching_;
  std::string report_;
  int reports_before_ = 0;
  bool shown_ = false;
  std::size_t played_ = 0;
};

// The fewest steps of `steps` that still fail, found by dropping runs of steps, halving their
// length, then single steps; at most kMostReplays replays, for at most kLongestShrink.
std::vector<Step> Shrink(std::vector<Step> steps,
                         const std::function<bool(const std::vector<Step>&)>& fails) {
  int replays = 0;
  const auto until = std::chrono::steady_clock::now() + kLongestShrink;
  const auto more = [&] {
    return replays < kMostReplays && std::chrono::steady_clock::now() < until;
  };
  for (std::size_t run = std::max<std::size_t>(steps.size() / 2, 1); run >= 1; run /= 2) {
    for (std::size_t at = 0; at < steps.size() && more();) {
      std::vector<Step> fewer = steps;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                  fewer.begin() + static_cast<std::ptrdiff_t>(std::min(at + run, steps.size())));
      ++replays;
      if (fails(fewer)) {
        steps = std::move(fewer);
      } else {
        at += run;
      }
    }
    if (run == 1) break;
  }
  return steps;
}

TEST(UserActions, KeepEveryPromiseAfterEveryStepOfSeededRandomSequences) {
  const int steps = std::max(1, EnvironmentNumber("LOOPCHART_FUZZ_STEPS", kSteps));
  const int only_seed = EnvironmentNumber("LOOPCHART_FUZZ_SEED", 0);
  std::vector<std::uint32_t> seeds;
  if (only_seed > 0) {
    seeds.push_back(static_cast<std::uint32_t>(only_seed));
  } else {
    const int sequences = std::max(1, EnvironmentNumber("LOOPCHART_FUZZ_SEQUENCES", kSequences));
    for (int seed = 1; seed <= sequences; ++seed) seeds.push_back(static_cast<std::uint32_t>(seed));
  }
  const auto failure = [&](const std::vector<Step>& sequence, std::size_t* played = nullptr) {
    Play play;
    std::optional<std::string> broken = play.Run(sequence);
    if (played != nullptr) *played = play.Played();
    return broken;
  };
  for (const std::uint32_t seed : seeds) {
    const std::vector<Step> sequence = Generate(seed, steps);
    std::size_t played = 0;
    const std::optional<std::string> broken = failure(sequence, &played);
    if (!broken) continue;
    // The steps after the one that failed are left out from the start.
    const std::vector<Step> shrunk =
        Shrink({sequence.begin(), sequence.begin() + static_cast<std::ptrdiff_t>(played)},
               [&](const std::vector<Step>& fewer) { return failure(fewer).has_value(); });
    std::ostringstream told;
    told << "seed " << seed << " fails " << *broken << "\n  replay: LOOPCHART_FUZZ_SEED=" << seed
         << " LOOPCHART_FUZZ_STEPS=" << steps << "\n  the fewest steps that still fail ("
         << shrunk.size() << " of " << sequence.size() << "):";
    for (std::size_t i = 0; i < shrunk.size(); ++i) {
      told << "\n    " << i + 1 << ". " << Describe(shrunk[i]);
    }
    if (const std::optional<std::string> shrunk_broken = failure(shrunk)) {
      told << "\n  which fail " << *shrunk_broken;
    }
    ADD_FAILURE() << told.str();
  }
}

}  // namespace
}  // namespace loopchart::conformance
