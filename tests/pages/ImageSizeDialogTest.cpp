// "Image Size" run headless through the dialog runner, as the Chart Size command runs it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "pages/ImageSizeDialog.h"
#include "platform/headless/HeadlessDialogHost.h"

namespace {

// Drives the dialog without a window: each test queues a script, runs the dialog modally, and then
// checks the result code and the public fields. The script acts as the user while the modal call
// is in progress, so whatever it reads from the host is copied into captured locals and compared
// afterwards. The runner is installed before each test and removed after it, so no pointer to a
// destroyed fixture stays behind.
class ImageSizeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogRunner(&Runner); }
  void TearDown() override { SetDialogRunner(nullptr); }

  // Runs the dialog for 640 x 480; `act` is what the person does.
  int Run(CImageSizeDialog& dialog, const CHeadlessDialogRunner::Script& act) {
    // Both sizes are reset on every call, so a second run in one test starts from 640 x 480 again.
    // ImageScale is left alone; a test that needs a certain scale sets it before calling.
    dialog.ImageWidth = 640;
    dialog.ImageHeight = 480;
    // Must come before DoModal, which returns only once the dialog has ended.
    Runner.ScriptNextDialog(act);
    return dialog.DoModal();
  }

  CHeadlessDialogRunner Runner;
};

TEST_F(ImageSizeDialogTest, ShowsTheSizeAndOkTakesWhatIsTyped) {
  CImageSizeDialog dialog;
  std::string shownWidth, shownHeight;
  EXPECT_EQ(Run(dialog,
                [&](CHeadlessDialogHost& host) {
                  shownWidth = host.GetText(kImageWidthEdit);
                  shownHeight = host.GetText(kImageHeightEdit);
                  host.Click(IDOK);
                }),
            IDOK);
  EXPECT_EQ(shownWidth, "640");
  EXPECT_EQ(shownHeight, "480");
  EXPECT_EQ(dialog.ImageWidth, 640);
  EXPECT_EQ(dialog.ImageHeight, 480);
  EXPECT_EQ(Runner.Captions(), std::vector<std::string>{"Image Size"});

  // Letters cannot be typed; a cleared edit gives 0.
  EXPECT_EQ(Run(dialog,
                [](CHeadlessDialogHost& host) {
                  host.Type(kImageWidthEdit, "");
                  // The letters drop out and the digits 1, 2 and 0 remain, giving 120.
                  host.Type(kImageHeightEdit, "1a2b0");
                  host.Click(IDOK);
                }),
            IDOK);
  EXPECT_EQ(dialog.ImageWidth, 0);
  EXPECT_EQ(dialog.ImageHeight, 120);
}

TEST_F(ImageSizeDialogTest, TheScaleOfSavedPicturesIsOneToEight) {
  CImageSizeDialog dialog;
  dialog.ImageScale = 3;
  std::string shown;
  EXPECT_EQ(Run(dialog,
                [&](CHeadlessDialogHost& host) {
                  shown = host.GetText(kImageScaleEdit);
                  host.Type(kImageScaleEdit, "8");
                  host.Click(IDOK);
                }),
            IDOK);
  EXPECT_EQ(shown, "3");
  EXPECT_EQ(dialog.ImageScale, 8);

  // Outside the range: a message, the dialog stays open and keeps the scale until it is right.
  for (const char* typed : {"0", "9", ""}) {
    SCOPED_TRACE(typed);
    // Set anew on each pass to a valid value that differs from what is typed, so storing a
    // rejected entry would show.
    dialog.ImageScale = 2;
    std::vector<std::string> messages;
    bool endedAtOnce = true;
    EXPECT_EQ(Run(dialog,
                  [&](CHeadlessDialogHost& host) {
                    host.Type(kImageScaleEdit, typed);
                    host.Click(IDOK);
                    // Read between the two clicks, so it tells whether OK alone closed the dialog.
                    endedAtOnce = host.Ended();
                    for (const auto& message : host.Messages()) messages.push_back(message.Text);
                    host.Click(IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_FALSE(endedAtOnce);
    EXPECT_EQ(messages, std::vector<std::string>{"The scale must be a whole number from 1 to 8."});
    EXPECT_EQ(dialog.ImageScale, 2);
  }
}

TEST_F(ImageSizeDialogTest, CancelKeepsTheCallersSize) {
  CImageSizeDialog dialog;
  EXPECT_EQ(Run(dialog,
                [](CHeadlessDialogHost& host) {
                  // Differs from 640, so a write on Cancel would be noticed.
                  host.Type(kImageWidthEdit, "100");
                  host.Click(IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(dialog.ImageWidth, 640);
  EXPECT_EQ(dialog.ImageHeight, 480);
}

TEST(ImageSizeEditTest, ValuesBeyondTheUnsignedRangeOrNoNumberGiveZero) {
  struct Case {
    const char* Text;
    unsigned Expected;
  };
  // With a 32-bit unsigned, 4294967295 is the largest value accepted; one more gives 0, not the
  // maximum. Surrounding blanks are ignored, but a trailing letter rejects the whole text instead
  // of yielding 12.
  for (const Case& c : {Case{"4294967295", UINT_MAX}, Case{"4294967296", 0u}, Case{"", 0u},
                        Case{"  12 ", 12u}, Case{"12x", 0u}, Case{"-3", 0u}})
    EXPECT_EQ(ParseUnsignedEdit(c.Text), c.Expected) << '"' << c.Text << '"';
}

}  // namespace
