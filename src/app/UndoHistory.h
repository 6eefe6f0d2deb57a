// The edit history of the open template, as bytes: the current state in full and, for each step,
// only the part of the state the step changed (the bytes between the common beginning and the
// common end of the state before and after). Undo puts the earlier middle back, redo the later
// one. The history is bounded by a number of steps and by the bytes it holds; the oldest steps go
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CUndoHistory {
 public:
  static constexpr size_t kDefaultMaxSteps = 1000;
  static constexpr size_t kDefaultMaxBytes = 64u << 20;
  // Steps of the same merge kind this close together (ms) make one step.
  static constexpr int64_t kMergeWindowMs = 1000;

  explicit CUndoHistory(size_t maxSteps = kDefaultMaxSteps, size_t maxBytes = kDefaultMaxBytes);

  // Starts over with this state, which is the saved one; no steps.
  void Reset(std::vector<uint8_t> state);
  // A step from the current state to `state`, named for the menu; kind is the caller's (given
  // back by Undo and Redo). A step of merge kind mergeKind != 0 that follows the last recorded
  // step of the same merge kind within kMergeWindowMs (at nowMs) joins it. Steps that could be
  // redone are dropped. False when the state did not change (nothing recorded).
  bool Record(const std::string& name, std::vector<uint8_t> state, int kind = 0, int mergeKind = 0,
              int64_t nowMs = 0);

  bool CanUndo() const { return Position > 0; }
  bool CanRedo() const { return Position < Steps.size(); }
  // Name of the step Undo / Redo would take ("" when none).
  std::string UndoName() const;
  std::string RedoName() const;
  // One step back or forward; false when there is none. kind (if given) receives the step's kind.
  bool Undo(int* kind = nullptr);
  bool Redo(int* kind = nullptr);

  const std::vector<uint8_t>& State() const { return Current; }
  // The current state is the saved one (a save just wrote it).
  void MarkSaved() { Saved = static_cast<long long>(Position); }
  bool IsAtSaved() const { return Saved == static_cast<long long>(Position); }

  size_t UndoCount() const { return Position; }
  size_t RedoCount() const { return Steps.size() - Position; }
  // Bytes held: the current state and every step's two middles.
  size_t Bytes() const { return Current.size() + StepBytes; }
  size_t MaxSteps() const { return StepLimit; }
  size_t MaxBytes() const { return ByteLimit; }

 private:
  struct Step {
    std::string Name;
    int Kind = 0;
    int MergeKind = 0;
    int64_t Time = 0;
    size_t Offset = 0;            // length of the common beginning
    std::vector<uint8_t> Before;  // the middle before the step
    std::vector<uint8_t> After;   // the middle after it
    size_t Bytes() const { return Before.size() + After.size(); }
  };

  static Step Difference(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);
  // Replaces the middle `from` at offset by `to` in the current state.
  void Splice(size_t offset, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to);
  void DropRedoSteps();
  void KeepBounds();

  size_t StepLimit;
  size_t ByteLimit;
  std::vector<uint8_t> Current;
  std::deque<Step> Steps;
  size_t Position = 0;  // steps [0, Position) can be undone, the rest redone
  size_t StepBytes = 0;
  long long Saved = 0;  // position of the saved state; -1 when no position holds it
  bool LastWasRecord = false;  // only the step just recorded can take a merge
};
