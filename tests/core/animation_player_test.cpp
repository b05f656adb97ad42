/*
 * Pins down how an animation program becomes a timeline. Most of it is a table: each case gives
 * steps, a frame count and a time limit, PlayOnePass plays them, and the resulting Timeline is
 * compared as text with the expected lines. The same loop then checks rules that hold for every
 * timeline, such as entries without gaps. Two further tests cover the list of ops that are not
 * played and the list of frames a timeline shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/animation/Player.h"
#include "preview/animation/TimelineText.h"

namespace dyeloom::animation {
namespace {

// The table fills these fields by position, so their order is part of every case. Steps are an op
// and two arguments, with frames and jump targets counted from 0.
struct ProgramCase {
  const char* name;
  AnimationProgram steps;
  // Bounds the frame arguments: with 4, arguments 0 to 3 show a frame, while 4 or -1 empties the
  // layer. With 0 even the first frame is not shown.
  int frameCount = 4;
  // A pass may end exactly here and still repeat. If it would run on, the last entry is shortened:
  // two waits of 30000 under a limit of 45000 give entries of 30000 and 15000, then a cut.
  std::int64_t limit = kDefaultPassLimitMs;
  // A line per entry holds its start, its duration and the frame on each filled layer, counted
  // from 1, with opacity only when it is below 255. The last line holds the end time and whether
  // the pass repeats, stops or is cut.
  std::string expected;  // TimelineText of the pass
};

// `count` entries of 1 ms, frames 1 and 2 on BEHIND in turn, then `end`.
std::string Alternating(int count, const std::string& end) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    // As each entry lasts 1 ms, k is both its number and its start. With a count of 1000 the last
    // line is "999 1 behind=2", so the end line has to say 1000.
    text += std::to_string(k) + " 1 behind=" + std::to_string(k % 2 + 1) + "\n";
  }
  return text + end + "\n";
}

// Steps that have no effect, padding a loop body so that it runs many steps
// per millisecond.
AnimationProgram WaitThenIdleSteps(int idle, std::int16_t loops) {
  // The wait comes first in the body, so each round passes 1 ms and then runs the idle steps and
  // the loop step. With 998 idle steps that is 999 steps between waits, one fewer than the 1,000
  // that end a pass as a stop, and 1,000 steps a round. The cut at 1001 ms therefore falls after
  // 1,001,000 steps.
  AnimationProgram steps{{2, 1, 0}};
  for (int k = 0; k < idle; ++k) steps.push_back({0, 0, 0});
  // Goes back to step 0, which for a loop does not end the pass. The body runs loops + 1 times, so
  // 32767 allows far more rounds than the step limit lets through.
  steps.push_back({3, 0, loops});
  return steps;
}

// Waits that leave the picture unchanged join into one entry: an automatic delay of 50 and a wait
// of 7 after a jump give "0 57". A range is put in order, its negatives become 0, and its midpoint
// is rounded down: 31 and 10 give 20, -4 and 7 give 3. An inner loop starts afresh on each outer
// round: 1 ms, then twice 10 + 2 x 20 ms, ends at 101.
std::vector<ProgramCase> ProgramCases() {
  // The cases near 1,000 entries differ by one detail each. A loop count of 499 gives 500 rounds
  // of two entries, exactly 1,000. A stop on the state already shown needs no resting entry and
  // ends as a stop, but a new frame before the stop would need entry 1,001, so the pass is cut.
  // Likewise a jump to step 0 ends the pass, while a loop to step 0 plays on.
  return {
      {"empty program: the still portrait, resting",
       {},
       4,
       kDefaultPassLimitMs,
       "0 0 behind=1\n0 stop\n"},
      {"the usual still program",
       {{11, 100, 0}, {29, 0, 0}},
       4,
       kDefaultPassLimitMs,
       "0 100 behind=1\n100 repeat\n"},
      {"1 shows on the active layer, BEHIND at first",
       {{1, 2, 0}, {2, 50, 0}},
       4,
       kDefaultPassLimitMs,
       "0 50 behind=3\n50 repeat\n"},
      {"23 and 24 show on BG and FG",
       {{23, 1, 0}, {24, 2, 0}, {2, 40, 0}},
       4,
       kDefaultPassLimitMs,
       "0 40 bg=2 behind=1 fg=3\n40 repeat\n"},
      {"30 shows on FRONT and takes the frame off BEHIND",
       {{30, 0, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 front=1\n10 repeat\n"},
      {"27 and 28 empty BG and FG",
       {{23, 1, 0}, {24, 2, 0}, {2, 10, 0}, {27, 0, 0}, {2, 10, 0}, {28, 0, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 bg=2 behind=1 fg=3\n10 10 behind=1 fg=3\n20 10 behind=1\n30 repeat\n"},
      {"9 and 10 move the active layer's frame with it",
       {{9, 0, 0}, {2, 10, 0}, {1, 1, 0}, {2, 10, 0}, {10, 0, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 front=1\n10 10 front=2\n20 10 behind=2\n30 repeat\n"},
      {"9 from an empty layer moves nothing, then 1 shows on FRONT",
       {{29, 9, 0}, {30, 1, 0}, {9, 0, 0}, {2, 10, 0}, {1, 2, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 front=2\n10 10 front=3\n20 repeat\n"},
      {"2 waits; a negative wait is 0",
       {{29, 1, 0}, {2, -5, 0}, {2, 30, 0}},
       4,
       kDefaultPassLimitMs,
       "0 30 behind=2\n30 repeat\n"},
      {"11: the automatic delay after each show step not followed by a wait",
       {{11, 100, 0}, {29, 0, 0}, {29, 1, 0}, {30, 2, 0}, {2, 5, 0}},
       4,
       kDefaultPassLimitMs,
       "0 100 behind=1\n100 100 behind=2\n200 5 behind=2 front=3\n205 repeat\n"},
      {"no automatic delay before 15",
       {{11, 100, 0}, {29, 1, 0}, {15, 10, 20}},
       4,
       kDefaultPassLimitMs,
       "0 15 behind=2\n15 repeat\n"},
      {"the automatic delay after the last step",
       {{11, 100, 0}, {2, 10, 0}, {29, 1, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=1\n10 100 behind=2\n110 repeat\n"},
      {"the automatic delay looks at the next step in the list, not after a jump",
       {{11, 50, 0}, {29, 1, 0}, {4, 3, 0}, {2, 7, 0}},
       4,
       kDefaultPassLimitMs,
       "0 57 behind=2\n57 repeat\n"},
      {"14: the midpoint rounded down, min > max swapped, negatives 0",
       {{14, 31, 10}, {29, 1, 0}, {14, -8, 9}, {29, 2, 0}, {14, -3, -9}, {29, 3, 0}, {2, 1, 0}},
       4,
       kDefaultPassLimitMs,
       "0 20 behind=2\n20 4 behind=3\n24 1 behind=4\n25 repeat\n"},
      {"15: waits the midpoint once, min > max swapped, negatives 0",
       {{15, 100, 51}, {29, 1, 0}, {15, -4, 7}, {29, 2, 0}, {15, 8, -20}},
       4,
       kDefaultPassLimitMs,
       "0 75 behind=1\n75 3 behind=2\n78 4 behind=3\n82 repeat\n"},
      {"3: the loop's body runs n + 1 times",
       {{2, 5, 0}, {29, 1, 0}, {2, 10, 0}, {29, 2, 0}, {2, 10, 0}, {3, 1, 2}},
       4,
       kDefaultPassLimitMs,
       "0 5 behind=1\n5 10 behind=2\n15 10 behind=3\n25 10 behind=2\n35 10 behind=3\n"
       "45 10 behind=2\n55 10 behind=3\n65 repeat\n"},
      {"nested loops, each with its own counter",
       {{2, 1, 0},
        {29, 1, 0},
        {2, 10, 0},
        {29, 2, 0},
        {2, 10, 0},
        {29, 3, 0},
        {2, 10, 0},
        {3, 3, 1},
        {3, 1, 1}},
       4,
       kDefaultPassLimitMs,
       "0 1 behind=1\n1 10 behind=2\n11 10 behind=3\n21 10 behind=4\n31 10 behind=3\n"
       "41 10 behind=4\n51 10 behind=2\n61 10 behind=3\n71 10 behind=4\n81 10 behind=3\n"
       "91 10 behind=4\n101 repeat\n"},
      {"a loop whose body starts at step 0 is not the end of the pass",
       {{29, 1, 0}, {2, 10, 0}, {29, 2, 0}, {2, 10, 0}, {3, 0, 1}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 10 behind=3\n20 10 behind=2\n30 10 behind=3\n40 repeat\n"},
      {"a loop target outside the steps goes to step 0",
       {{29, 1, 0}, {2, 10, 0}, {29, 2, 0}, {2, 10, 0}, {3, -1, 1}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 10 behind=3\n20 10 behind=2\n30 10 behind=3\n40 repeat\n"},
      {"4 jumps",
       {{29, 1, 0}, {2, 10, 0}, {4, 4, 0}, {29, 2, 0}, {29, 3, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 10 behind=4\n20 repeat\n"},
      {"a jump target outside the steps goes to step 0 and ends the pass",
       {{29, 1, 0}, {2, 10, 0}, {4, 50, 0}, {29, 2, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 repeat\n"},
      {"a frame outside the shape empties the layer; its automatic delay applies",
       {{11, 20, 0}, {29, 4, 0}, {30, -1, 0}, {30, 1, 0}},
       4,
       kDefaultPassLimitMs,
       "0 40 empty\n40 20 front=2\n60 repeat\n"},
      {"a shape without frames shows nothing",
       {{29, 0, 0}, {2, 10, 0}},
       0,
       kDefaultPassLimitMs,
       "0 10 empty\n10 repeat\n"},
      {"12 stops and rests on a state not yet shown",
       {{29, 1, 0}, {2, 10, 0}, {29, 2, 0}, {12, 0, 0}, {29, 3, 0}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 0 behind=3\n10 stop\n"},
      {"12 stops on the state shown: no resting entry",
       {{29, 1, 0}, {2, 10, 0}, {12, 0, 0}, {29, 2, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 stop\n"},
      {"12 before any time passed rests on the first state",
       {{12, 0, 0}},
       4,
       kDefaultPassLimitMs,
       "0 0 behind=1\n0 stop\n"},
      {"the guard: 1,000 steps without time end as STOP would",
       {{29, 1, 0}, {2, 10, 0}, {4, 2, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=2\n10 stop\n"},
      {"the guard: a loop to step 0 with no time passing rests on its state",
       {{29, 1, 0}, {3, 0, 32767}},
       4,
       kDefaultPassLimitMs,
       "0 0 behind=2\n0 stop\n"},
      {"the guard: nested loops of 32,767 turns with no time passing",
       {{0, 0, 0}, {3, 0, 32767}, {3, 0, 32767}, {3, 1, 32767}},
       4,
       kDefaultPassLimitMs,
       "0 0 behind=1\n0 stop\n"},
      {"17: opacity, clamped to 0..255",
       {{17, 300, 0},
        {2, 10, 0},
        {17, -5, 0},
        {2, 10, 0},
        {17, 128, 0},
        {2, 10, 0},
        {17, 255, 0},
        {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=1\n10 10 behind=1 opacity=0\n20 10 behind=1 opacity=128\n"
       "30 10 behind=1\n40 repeat\n"},
      {"ops not played have no effect",
       {{5, 1, 2},  {6, 3, 4},  {18, 1, 0}, {19, 1, 0}, {22, 1, 0},      {31, 1, 0}, {32, 1, 0},
        {0, 1, 1},  {7, 1, 1},  {8, 1, 1},  {13, 1, 1}, {16, 1, 1},      {20, 1, 1}, {21, 1, 1},
        {25, 1, 1}, {26, 1, 1}, {33, 1, 1}, {34, 1, 1}, {65535, -1, -1}, {2, 10, 0}},
       4,
       kDefaultPassLimitMs,
       "0 10 behind=1\n10 repeat\n"},
      {"a pass that ends exactly at the limit is not cut",
       {{29, 1, 0}, {2, 30000, 0}, {29, 2, 0}, {2, 30000, 0}},
       4,
       60000,
       "0 30000 behind=2\n30000 30000 behind=3\n60000 repeat\n"},
      {"cut at the limit inside an entry",
       {{29, 1, 0}, {2, 30000, 0}, {29, 2, 0}, {2, 30000, 0}},
       4,
       45000,
       "0 30000 behind=2\n30000 15000 behind=3\n45000 cut\n"},
      {"cut when time would pass the limit after reaching it",
       {{29, 1, 0}, {2, 30000, 0}, {29, 2, 0}, {2, 30000, 0}, {29, 3, 0}, {2, 1, 0}},
       4,
       60000,
       "0 30000 behind=2\n30000 30000 behind=3\n60000 cut\n"},
      {"cut when a 1,001st entry would begin",
       {{29, 0, 0}, {2, 1, 0}, {29, 1, 0}, {2, 1, 0}, {3, 0, 600}},
       4,
       kDefaultPassLimitMs,
       Alternating(1000, "1000 cut")},
      {"cut when the resting entry would be the 1,001st",
       {{29, 0, 0}, {2, 1, 0}, {29, 1, 0}, {2, 1, 0}, {3, 0, 499}, {29, 2, 0}, {12, 0, 0}},
       4,
       kDefaultPassLimitMs,
       Alternating(1000, "1000 cut")},
      {"1,000 entries and a resting entry of the last state: stop",
       {{29, 0, 0}, {2, 1, 0}, {29, 1, 0}, {2, 1, 0}, {3, 0, 499}, {12, 0, 0}},
       4,
       kDefaultPassLimitMs,
       Alternating(1000, "1000 stop")},
      {"a pass of 1,001,000 steps is cut there", WaitThenIdleSteps(998, 32767), 4, kMaxPassLimitMs,
       "0 1001 behind=1\n1001 cut\n"},
  };
}

TEST(AnimationPlayer, PlaysEachProgramAsTheTableSays) {
  for (const ProgramCase& c : ProgramCases()) {
    // Names the case in a failure, as all cases fail on the same lines.
    SCOPED_TRACE(c.name);
    const Timeline timeline = PlayOnePass(c.steps, c.frameCount, c.limit);
    EXPECT_EQ(TimelineText(timeline), c.expected);
    // Entries follow one another without gaps, and only a resting entry at
    // STOP lasts 0 ms.
    std::int64_t at = 0;
    // These checks do not depend on the expected text, so they also catch a timeline whose fields
    // disagree with each other in a case added later.
    for (std::size_t k = 0; k < timeline.entries.size(); ++k) {
      const Entry& entry = timeline.entries[k];
      EXPECT_EQ(entry.start, at);
      // Only the last entry of a stopped pass may last 0 ms. It need not: a stop on the state
      // already shown leaves the entry before it as the last, with its own duration.
      const bool resting = k + 1 == timeline.entries.size() && timeline.end == PassEnd::Stop;
      if (!resting) {
        EXPECT_GT(entry.duration, 0);
      }
      at += entry.duration;
    }
    // Holds for a cut pass too, because its last entry is shortened to the cut: 30000 + 15000 =
    // 45000.
    EXPECT_EQ(timeline.endTime, at);
  }
}

TEST(AnimationPlayer, NamesTheOpsItDoesNotPlay) {
  // The result is sorted and names an op once, however often it occurs. Op 1 is played and left
  // out. Ops 33, 7 and 20 are left out as well, although the table shows that they have no effect
  // either.
  EXPECT_EQ(UnplayedOps({{32, 0, 0}, {5, 0, 0}, {1, 0, 0}, {22, 0, 0}, {5, 1, 1}, {33, 0, 0}}),
            (std::vector<int>{5, 22, 32}));
  EXPECT_EQ(UnplayedOps({{6, 0, 0}, {18, 0, 0}, {19, 0, 0}, {31, 0, 0}}),
            (std::vector<int>{6, 18, 19, 31}));
  EXPECT_TRUE(UnplayedOps({{11, 100, 0}, {29, 0, 0}, {7, 0, 0}, {20, 0, 0}}).empty());
}

TEST(AnimationPlayer, ListsTheFramesOnScreenOnceEach) {
  // Argument 3 is on two layers and also in the resting entry, yet is listed once. Argument 9 lies
  // outside the 5 frames and empties its layer. The list counts from 0, unlike the timeline text.
  const Timeline timeline =
      PlayOnePass({{23, 3, 0}, {29, 1, 0}, {2, 10, 0}, {30, 3, 0}, {29, 9, 0}, {12, 0, 0}}, 5);
  // Frame 0 left the screen before time passed; frame 9 is not in the shape.
  EXPECT_EQ(FramesOnScreen(timeline), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace dyeloom::animation
