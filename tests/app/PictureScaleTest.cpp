// The scale chosen with the chart size, headless through the application's commands: a picture
// saved from an element's menu afterwards is that many times as wide and as high.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandIds.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "persist/RecentFiles.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/BmpCodec.h"
#include "support/TempDirectory.h"

namespace {

using MenuChoice = CHeadlessHost::MenuChoice;

// The main window answers the "Image Size" dialog with the scale the test sets.
class ScaleAnsweringWindow : public IMainWindow {
 public:
  IWindowHost* Host() override { return &HostObject; }
  IGLSurface* Surface() override {
    const ClientRect client = HostObject.GetClientRect();
    Surfaces.push_back(std::make_unique<COffscreenSurface>(client.right, client.bottom));
    return Surfaces.back().get();
  }
  void SetTitle(const std::string&) override {}
  void PostCommand(int) override {}
  void DestroyWindow() override {}
  void Quit(int) override {}
  void ShowAbout() override {}
  bool AskImageSize(int&, int&, int& scale) override {
    ShownScale = scale;
    scale = ScaleAnswer;
    return true;
  }

  CHeadlessHost HostObject;
  std::vector<std::unique_ptr<COffscreenSurface>> Surfaces;
  int ScaleAnswer = 1;
  int ShownScale = 0;
};

class PictureScaleTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Dir.Path() + "/Templates");
    std::filesystem::create_directories(Dir.Path() + "/Textures");
    RecentFiles() = RecentFileList{};
    Main.HostObject.SetClientRect({0, 0, 320, 240});
    ASSERT_TRUE(App.OnCreate(Dir.Path()));
  }

  // Saves a bitmap from the first element's menu; its width and height.
  std::pair<int, int> SaveFromElementMenu(const std::string& name) {
    CChart* chart = App.ChartWindow()->FirstChart();
    CElement* element = nullptr;
    for (CElement* e : chart->ElementItems()) element = element != nullptr ? element : e;
    for (CElementGroup* group : chart->SubGroupItems())
      for (CElement* e : group->ElementItems()) element = element != nullptr ? element : e;
    if (element == nullptr) return {0, 0};
    const std::string path = Dir.Path() + "/" + name;
    Main.HostObject.ScriptMenuChoices({MenuChoice::ItemText("Save as bitmap")});
    Main.HostObject.ScriptFileAnswers({path});
    element->ShowContextMenu(10, 10);
    const std::unique_ptr<RgbImage> picture = LoadBmpAsRgb(path.c_str());
    if (picture == nullptr) return {0, 0};
    return {picture->Width, picture->Height};
  }

  TempDirectory Dir;
  ScaleAnsweringWindow Main;
  CApplication App{Main};
};

TEST_F(PictureScaleTest, ChartSizeScaleEnlargesSavedPictures) {
  EXPECT_EQ(SaveFromElementMenu("plain.bmp"), std::make_pair(320, 240));

  Main.ScaleAnswer = 2;
  App.OnCommand(kCmdChartSize);
  EXPECT_EQ(Main.ShownScale, 1);
  EXPECT_EQ(SaveFromElementMenu("double.bmp"), std::make_pair(640, 480));
  // The window's own picture keeps its size.
  const PixelRectangle client = App.ChartWindow()->GetClientRect();
  EXPECT_EQ(client.Right - client.Left, 320);

  // The dialog shows the scale in force the next time.
  Main.ScaleAnswer = 1;
  App.OnCommand(kCmdChartSize);
  EXPECT_EQ(Main.ShownScale, 2);
  EXPECT_EQ(SaveFromElementMenu("again.bmp"), std::make_pair(320, 240));
}

}  // namespace
