// Window host without a window: answers what a person would answer from a script the caller sets
// up, and records everything that would have been shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/WindowHost.h"

class CHeadlessHost : public IWindowHost {
 public:
  struct ShownMessage {
    std::string Text;
    std::string Caption;
    MessageButtons Buttons;
    MessageIcon Icon;
  };

  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon icon) override;

  // Answers for the coming message boxes, in order; when the script runs out, the default button
  // (OK, or Yes) answers.
  void ScriptMessageAnswers(std::vector<int> answers);

  const std::vector<ShownMessage>& Messages() const { return Shown; }
  void ClearRecords() { Shown.clear(); }

 private:
  std::deque<int> MessageAnswers;
  std::vector<ShownMessage> Shown;
};
