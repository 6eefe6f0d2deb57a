/*
 * Keeps one full byte state and a list of differences through which it moves back and forth.
 * Record cuts the differing middle out of the old and new state, while Undo and Redo splice one
 * middle over the other in Current. Position divides the steps into undoable and redoable ones,
 * and Saved is compared with it, so whatever removes steps must adjust Position, Saved and
 * StepBytes together.
 */
#include "app/UndoHistory.h"

#include <algorithm>
#include <utility>

CUndoHistory::CUndoHistory(size_t maxSteps, size_t maxBytes)
    : StepLimit(maxSteps), ByteLimit(maxBytes) {}

void CUndoHistory::Reset(std::vector<uint8_t> state) {
  Current = std::move(state);
  Steps.clear();
  Position = 0;
  StepBytes = 0;
  Saved = 0;
  LastWasRecord = false;
}

// For "abcd" to "abXd" the prefix is 2 and the suffix 1, leaving "c" and "X". The suffix search is
// limited to what the prefix left of the shorter state, so the two cannot overlap: "aa" to "aaa"
// gives prefix 2, suffix 0 and an After of "a".
CUndoHistory::Step CUndoHistory::Difference(const std::vector<uint8_t>& before,
                                            const std::vector<uint8_t>& after) {
  const size_t shorter = std::min(before.size(), after.size());
  const size_t prefix = static_cast<size_t>(
      std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter),
                    after.begin())
          .first -
      before.begin());
  const size_t suffix = static_cast<size_t>(
      std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix),
                     after.rbegin())
          .first -
      before.rbegin());
  Step step;
  step.Offset = prefix;
  step.Before.assign(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                     before.end() - static_cast<std::ptrdiff_t>(suffix));
  step.After.assign(after.begin() + static_cast<std::ptrdiff_t>(prefix),
                    after.end() - static_cast<std::ptrdiff_t>(suffix));
  return step;
}

// Current must hold the bytes of `from` at offset; only its size is used and the contents are not
// compared. Equal sizes are overwritten in place, others need a rebuilt vector.
void CUndoHistory::Splice(size_t offset, const std::vector<uint8_t>& from,
                          const std::vector<uint8_t>& to) {
  const auto first = Current.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto last = first + static_cast<std::ptrdiff_t>(from.size());
  if (from.size() == to.size()) {
    std::copy(to.begin(), to.end(), first);
    return;
  }
  std::vector<uint8_t> result;
  result.reserve(Current.size() - from.size() + to.size());
  result.insert(result.end(), Current.begin(), first);
  result.insert(result.end(), to.begin(), to.end());
  result.insert(result.end(), last, Current.end());
  Current = std::move(result);
}

// A saved state among the dropped steps can no longer be reached, so Saved becomes -1 before they
// go.
void CUndoHistory::DropRedoSteps() {
  if (Saved > static_cast<long long>(Position)) Saved = -1;
  while (Steps.size() > Position) {
    StepBytes -= Steps.back().Bytes();
    Steps.pop_back();
  }
}

// The current state counts towards the byte limit but is never dropped, so a state larger than the
// limit leaves no steps at all.
void CUndoHistory::KeepBounds() {
  while (!Steps.empty() && (Steps.size() > StepLimit || Bytes() > ByteLimit)) {
    StepBytes -= Steps.front().Bytes();
    Steps.pop_front();
    if (Position > 0) --Position;
    // The saved state was before the dropped step: no position reaches it any more.
    Saved = Saved > 0 ? Saved - 1 : -1;
  }
}

bool CUndoHistory::Record(const std::string& name, std::vector<uint8_t> state, int kind,
                          int mergeKind, int64_t nowMs) {
  // Returning before DropRedoSteps lets an edit without effect keep the redo steps.
  if (state == Current) return false;
  DropRedoSteps();

  // Time is renewed by each merge, so edits 900 ms apart keep joining however long the series
  // lasts. A clock that ran backwards prevents a merge, and so does standing at the saved state,
  // whose position would otherwise be lost.
  const bool merge = mergeKind != 0 && LastWasRecord && Position > 0 &&
                     Steps.back().MergeKind == mergeKind &&
                     nowMs - Steps.back().Time <= kMergeWindowMs && nowMs >= Steps.back().Time &&
                     !IsAtSaved();
  if (merge) {
    // The joined step starts where the last one started.
    Step last = std::move(Steps.back());
    Steps.pop_back();
    StepBytes -= last.Bytes();
    --Position;
    // Takes Current back to before the last step, so that the difference below spans both edits: A
    // to B and B to C become A to C.
    Splice(last.Offset, last.After, last.Before);
  }

  Step step = Difference(Current, state);
  Current = std::move(state);
  LastWasRecord = true;
  if (step.Before.empty() && step.After.empty()) return true;  // a merge that came back
  step.Name = name;
  step.Kind = kind;
  step.MergeKind = mergeKind;
  step.Time = nowMs;
  StepBytes += step.Bytes();
  Steps.push_back(std::move(step));
  ++Position;
  KeepBounds();
  return true;
}

std::string CUndoHistory::UndoName() const { return CanUndo() ? Steps[Position - 1].Name : ""; }

std::string CUndoHistory::RedoName() const { return CanRedo() ? Steps[Position].Name : ""; }

// The step stays in the deque, ready for Redo; only Position moves. Clearing LastWasRecord makes
// the next Record start a step of its own.
bool CUndoHistory::Undo(int* kind) {
  if (!CanUndo()) return false;
  const Step& step = Steps[Position - 1];
  Splice(step.Offset, step.After, step.Before);
  if (kind != nullptr) *kind = step.Kind;
  --Position;
  LastWasRecord = false;
  return true;
}

bool CUndoHistory::Redo(int* kind) {
  if (!CanRedo()) return false;
  const Step& step = Steps[Position];
  Splice(step.Offset, step.Before, step.After);
  if (kind != nullptr) *kind = step.Kind;
  ++Position;
  LastWasRecord = false;
  return true;
}
