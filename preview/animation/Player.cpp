#include "preview/animation/Player.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace dyeloom::animation {
namespace {

enum Op : int {
  kShowActive = 1,
  kWait = 2,
  kLoop = 3,
  kJump = 4,
  kActiveFront = 9,
  kActiveBehind = 10,
  kAutoDelay = 11,
  kStop = 12,
  kRandomAutoDelay = 14,
  kRandomWait = 15,
  kOpacity = 17,
  kShowBg = 23,
  kShowFg = 24,
  kEmptyBg = 27,
  kEmptyFg = 28,
  kShowBehind = 29,
  kShowFront = 30,
};

// So many steps in a row with no time passing end playback as STOP does.
constexpr int kSpinGuardSteps = 1000;
// The most steps one pass runs. A pass holds at most kMaxEntries entries and
// runs at most kSpinGuardSteps steps between two moments time passes, so
// this is the bound of a pass that keeps making new entries; it also bounds a
// pass that keeps one state on screen for the whole limit in waits of 1 ms
// with up to 999 steps between them, which would otherwise run billions of
// steps under the largest limit. A pass that reaches it is cut there.
constexpr std::int64_t kMaxStepsPerPass =
    static_cast<std::int64_t>(kMaxEntries + 1) * kSpinGuardSteps;

bool IsShow(int op) {
  return op == kShowActive || op == kShowBg || op == kShowFg || op == kShowBehind ||
         op == kShowFront;
}

// Negative times count as 0.
std::int64_t Time(int value) { return std::max(value, 0); }

// A random value in [a, b] is the midpoint, rounded down; negative bounds
// count as 0, then a reversed range swaps (the midpoint does not change).
std::int64_t Midpoint(int a, int b) { return (Time(a) + Time(b)) / 2; }

class Pass {
 public:
  Pass(const AnimationProgram& steps, int frameCount, std::int64_t limitMs)
      : steps_(steps),
        frameCount_(frameCount),
        limit_(std::clamp<std::int64_t>(limitMs, 1, kMaxPassLimitMs)),
        counters_(steps.size(), 0) {
    Show(kBehind, 0);
  }

  Timeline Run() {
    if (steps_.empty()) return Rest();
    for (;;) {
      if (++stepsRun_ > kMaxStepsPerPass) return End(PassEnd::Cut, now_);
      const std::int64_t before = now_;
      const std::optional<Timeline> ended = RunStep();
      if (ended) return *ended;
      // Back at step 0 after time passed, inside no loop: the pass is over.
      if (pc_ == 0 && now_ > 0 && loopsRunning_ == 0) return End(PassEnd::Repeat, now_);
      spin_ = now_ > before ? 0 : spin_ + 1;
      if (spin_ >= kSpinGuardSteps) return Rest();
    }
  }

 private:
  // Runs the step at pc_ and moves pc_ on; a value when the pass ended.
  std::optional<Timeline> RunStep() {
    const std::size_t at = pc_;
    const AnimationStep& step = steps_[at];
    pc_ = at + 1 < steps_.size() ? at + 1 : 0;
    switch (step.op) {
      case kShowActive: Show(active_, step.a1); break;
      case kShowBg: Show(kBg, step.a1); break;
      case kShowFg: Show(kFg, step.a1); break;
      case kShowBehind: Show(kBehind, step.a1); break;
      case kShowFront: Show(kFront, step.a1); break;
      case kActiveFront: MoveActive(kFront); break;
      case kActiveBehind: MoveActive(kBehind); break;
      case kEmptyBg: state_.layers[kBg] = kNoFrame; break;
      case kEmptyFg: state_.layers[kFg] = kNoFrame; break;
      case kWait: return Wait(Time(step.a1));
      case kRandomWait: return Wait(Midpoint(step.a1, step.a2));
      case kAutoDelay: autoDelay_ = Time(step.a1); break;
      case kRandomAutoDelay: autoDelay_ = Midpoint(step.a1, step.a2); break;
      case kLoop: Loop(at, step.a1, step.a2); break;
      case kJump: pc_ = Target(step.a1); break;
      case kStop: return Rest();
      case kOpacity: state_.opacity = std::clamp<int>(step.a1, 0, 255); break;
      default: break;  // ops Dyeloom does not play
    }
    if (IsShow(step.op)) {
      // The automatic delay, unless the next step in the list waits itself.
      const bool last = at + 1 == steps_.size();
      const int next = last ? 0 : steps_[at + 1].op;
      if (last || (next != kWait && next != kRandomWait)) return Wait(autoDelay_);
    }
    return std::nullopt;
  }

  std::size_t Target(int step) const {
    return step >= 0 && static_cast<std::size_t>(step) < steps_.size()
               ? static_cast<std::size_t>(step)
               : 0;
  }

  void Loop(std::size_t at, int target, int times) {
    int& counter = counters_[at];
    if (counter < times) {
      if (counter == 0) ++loopsRunning_;
      ++counter;
      pc_ = Target(target);
      return;
    }
    if (counter != 0) --loopsRunning_;
    counter = 0;
  }

  // A frame outside the shape empties the layer; a frame shown on one layer
  // leaves every other.
  void Show(int layer, int frame) {
    if (frame < 0 || frame >= frameCount_) {
      state_.layers[static_cast<std::size_t>(layer)] = kNoFrame;
      return;
    }
    for (int& shown : state_.layers) {
      if (shown == frame) shown = kNoFrame;
    }
    state_.layers[static_cast<std::size_t>(layer)] = frame;
  }

  void MoveActive(Layer layer) {
    if (layer == active_) return;
    int& old = state_.layers[active_];
    if (old != kNoFrame) {
      state_.layers[layer] = old;
      old = kNoFrame;
    }
    active_ = layer;
  }

  // The state stays on screen for ms more; the same state as the last entry
  // lengthens it. Cut at the limit, or when a 1,001st entry would begin.
  std::optional<Timeline> Wait(std::int64_t ms) {
    if (ms <= 0) return std::nullopt;
    if (now_ >= limit_) return End(PassEnd::Cut, now_);
    const bool extends = !entries_.empty() && entries_.back().state == state_;
    if (!extends) {
      if (entries_.size() >= kMaxEntries) return End(PassEnd::Cut, now_);
      entries_.push_back({now_, 0, state_});
    }
    const std::int64_t shown = std::min(ms, limit_ - now_);
    entries_.back().duration += shown;
    now_ += shown;
    if (shown < ms) return End(PassEnd::Cut, now_);
    return std::nullopt;
  }

  // STOP: the picture rests as it is, as a last entry of 0 ms when it
  // differs from what was last on screen.
  Timeline Rest() {
    if (entries_.empty() || entries_.back().state != state_) {
      if (entries_.size() >= kMaxEntries) return End(PassEnd::Cut, now_);
      entries_.push_back({now_, 0, state_});
    }
    return End(PassEnd::Stop, now_);
  }

  Timeline End(PassEnd end, std::int64_t at) {
    Timeline timeline;
    timeline.entries = std::move(entries_);
    timeline.end = end;
    timeline.endTime = at;
    return timeline;
  }

  const AnimationProgram& steps_;
  const int frameCount_;
  const std::int64_t limit_;
  State state_;
  Layer active_ = kBehind;
  std::int64_t autoDelay_ = 0;
  std::vector<int> counters_;  // one per step; only LOOP steps use theirs
  int loopsRunning_ = 0;       // LOOP counters that are not 0
  std::size_t pc_ = 0;
  std::int64_t now_ = 0;
  int spin_ = 0;
  std::int64_t stepsRun_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace

Timeline PlayOnePass(const AnimationProgram& steps, int frameCount, std::int64_t limitMs) {
  return Pass(steps, frameCount, limitMs).Run();
}

std::vector<int> UnplayedOps(const AnimationProgram& steps) {
  std::vector<int> used;
  for (const int op : {5, 6, 18, 19, 22, 31, 32}) {
    const auto uses = [op](const AnimationStep& step) { return step.op == op; };
    if (std::any_of(steps.begin(), steps.end(), uses)) used.push_back(op);
  }
  return used;
}

std::vector<int> FramesOnScreen(const Timeline& timeline) {
  std::vector<int> frames;
  for (const Entry& entry : timeline.entries) {
    for (const int frame : entry.state.layers) {
      if (frame != kNoFrame) frames.push_back(frame);
    }
  }
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

}  // namespace dyeloom::animation
