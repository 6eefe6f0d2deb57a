#include "platform/headless/HeadlessHost.h"

int CHeadlessHost::MessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons, MessageIcon icon) {
  Shown.push_back({text, caption, buttons, icon});
  if (!MessageAnswers.empty()) {
    int answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
  }
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? IDYES : IDOK;
}

void CHeadlessHost::ScriptMessageAnswers(std::vector<int> answers) {
  MessageAnswers.assign(answers.begin(), answers.end());
}
