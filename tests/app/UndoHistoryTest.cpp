// The edit history on plain bytes: steps undo and redo to the exact states, only the changed
// middle is kept, the bounds drop the oldest steps, quick steps of one merge kind join, and the
// saved state is found again (or known lost).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UndoHistory.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(UndoHistoryTest, UndoAndRedoGiveBackEachStateExactly) {
  // Growing, shrinking, changing at the start, the end and the middle, and a state made empty.
  const std::vector<std::string> states = {"header-AAAA-middle-BBBB-end", "header-AAAA-middle-BBBB-end!",
                                           "Xeader-AAAA-middle-BBBB-end!", "header-AA-middle-BBBBBBBB-end",
                                           "", "header"};
  CUndoHistory history;
  history.Reset(Bytes(states[0]));
  for (size_t i = 1; i < states.size(); ++i)
    ASSERT_TRUE(history.Record("step " + std::to_string(i), Bytes(states[i])));
  EXPECT_FALSE(history.Record("nothing", Bytes(states.back()))) << "an unchanged state is no step";

  for (size_t i = states.size() - 1; i > 0; --i) {
    EXPECT_EQ(history.UndoName(), "step " + std::to_string(i));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.State(), Bytes(states[i - 1])) << i;
  }
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(history.UndoName(), "");
  for (size_t i = 1; i < states.size(); ++i) {
    EXPECT_EQ(history.RedoName(), "step " + std::to_string(i));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(history.State(), Bytes(states[i])) << i;
  }
  EXPECT_FALSE(history.Redo());
}

TEST(UndoHistoryTest, AStepKeepsOnlyTheChangedMiddle) {
  CUndoHistory history;
  std::vector<uint8_t> state(100000, 7);
  history.Reset(state);
  state[50000] = 8;
  state[50010] = 9;
  ASSERT_TRUE(history.Record("two bytes", state));
  EXPECT_EQ(history.Bytes(), state.size() + 2 * 11);
}

TEST(UndoHistoryTest, BoundsDropTheOldestSteps) {
  CUndoHistory bySteps(100, 1u << 20);
  bySteps.Reset(Bytes("0"));
  for (int i = 1; i <= 130; ++i) bySteps.Record(std::to_string(i), Bytes(std::to_string(i)));
  EXPECT_EQ(bySteps.UndoCount(), 100u);
  while (bySteps.Undo()) {
  }
  EXPECT_EQ(bySteps.State(), Bytes("30")) << "the oldest 30 steps went";

  // 1000-byte states changed completely: each step holds 2000 bytes.
  CUndoHistory byBytes(1000, 21000);
  byBytes.Reset(std::vector<uint8_t>(1000, 0));
  for (int i = 1; i <= 20; ++i) byBytes.Record("fill", std::vector<uint8_t>(1000, static_cast<uint8_t>(i)));
  EXPECT_LE(byBytes.Bytes(), 21000u);
  EXPECT_EQ(byBytes.UndoCount(), 10u);
  while (byBytes.Undo()) {
  }
  EXPECT_EQ(byBytes.State(), std::vector<uint8_t>(1000, 10));

  const CUndoHistory defaults;
  EXPECT_GE(defaults.MaxSteps(), 100u);
  EXPECT_EQ(defaults.MaxBytes(), 64u << 20);
}

TEST(UndoHistoryTest, QuickStepsOfOneMergeKindJoin) {
  CUndoHistory history;
  history.Reset(Bytes("a0"));
  history.Record("Rotate", Bytes("a1"), 0, 1, 1000);
  history.Record("Rotate", Bytes("a2"), 0, 1, 1900);
  history.Record("Rotate", Bytes("a3"), 0, 1, 2800);  // each within a second of the last
  EXPECT_EQ(history.UndoCount(), 1u);
  history.Record("Rotate", Bytes("a4"), 0, 1, 3900);  // a pause
  history.Record("Other", Bytes("a5"), 0, 2, 4000);   // another kind
  history.Record("Rotate", Bytes("a6"), 0, 1, 4100);  // not after its own kind
  EXPECT_EQ(history.UndoCount(), 4u);
  history.Undo();
  history.Undo();
  history.Undo();
  EXPECT_EQ(history.State(), Bytes("a3"));
  history.Undo();
  EXPECT_EQ(history.State(), Bytes("a0"));

  // A merge that comes back to where the step started leaves no step.
  history.Record("Rotate", Bytes("b"), 0, 1, 5000);
  history.Record("Rotate", Bytes("a0"), 0, 1, 5100);
  EXPECT_EQ(history.UndoCount(), 0u);
  EXPECT_TRUE(history.IsAtSaved());
}

TEST(UndoHistoryTest, TheSavedStateIsFoundAgainOrKnownLost) {
  CUndoHistory history(3, 1u << 20);
  history.Reset(Bytes("s0"));
  EXPECT_TRUE(history.IsAtSaved());
  history.Record("1", Bytes("s1"));
  history.MarkSaved();
  history.Record("2", Bytes("s2"), 0, 1, 0);
  history.Record("3", Bytes("s3"), 0, 1, 10);  // joins 2: the saved state is not inside it
  EXPECT_FALSE(history.IsAtSaved());
  history.Undo();
  EXPECT_TRUE(history.IsAtSaved());
  history.Undo();
  EXPECT_FALSE(history.IsAtSaved());
  history.Redo();
  EXPECT_TRUE(history.IsAtSaved());

  // A new step after undoing past the save drops the way back to it.
  history.Undo();
  history.Record("x", Bytes("x"));
  history.Undo();
  EXPECT_EQ(history.State(), Bytes("s0"));
  EXPECT_FALSE(history.IsAtSaved());

  // So does dropping the step that led away from it.
  history.Reset(Bytes("t0"));
  for (int i = 1; i <= 4; ++i) history.Record(std::to_string(i), Bytes("t" + std::to_string(i)));
  while (history.Undo()) {
  }
  EXPECT_FALSE(history.IsAtSaved());
}

}  // namespace
