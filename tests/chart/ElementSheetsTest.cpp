// Every element of every default chart opens its property sheet with real page controls: each tab
// can be shown and left with what the element put there, OK closes the sheet, and a sheet closed
// without changes leaves the picture as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "chart/ChartBuilder.h"
#include "pages/PropertySheet.h"
#include "platform/headless/HeadlessSheetHost.h"

namespace {

class ElementSheetsTest : public SampleChartFixture {
 protected:
  void TearDown() override {
    SetSheetHost(nullptr);
    SampleChartFixture::TearDown();
  }
};

void CollectElements(CElementGroup& group, std::vector<CElement*>& out) {
  for (CElement* element : group.ElementItems()) out.push_back(element);
  for (CElementGroup* sub : group.SubGroupItems()) CollectElements(*sub, out);
}

std::string TypeName(const ::testing::TestParamInfo<int>& info) {
  std::string name = FindChartType(info.param)->Name;
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
}

TEST_P(ElementSheetsTest, EveryTabOfEveryElementIsLeftAndOkCloses) {
  const std::vector<uint8_t> before = Draw();
  std::vector<CElement*> elements;
  CollectElements(*Window->FirstChart(), elements);
  ASSERT_GT(elements.size(), 3u);

  int sheetsRun = 0;
  for (CElement* element : elements) {
    char name[256] = {};
    element->GetName(name, sizeof name);
    SCOPED_TRACE(name);
    CHeadlessSheetHost Sheets;
    SetSheetHost(&Sheets);
    constexpr int kMostTabs = 8;
    for (int tab = 0; tab < kMostTabs; ++tab) Sheets.ScriptSelectPage(tab);
    Sheets.ScriptOk();
    CPropertySheet sheet(&Host);
    const int result = RunPropertySheet(*element, sheet);
    SetSheetHost(nullptr);
    if (result < 0) continue;  // an element without pages
    ++sheetsRun;
    ASSERT_LE(Sheets.Tabs().size(), static_cast<size_t>(kMostTabs));
    EXPECT_EQ(Sheets.LastClose(), CHeadlessSheetHost::CloseKind::Ok);
    EXPECT_EQ(result, 0) << "nothing was changed, so nothing is applied";
    for (const CHeadlessSheetHost::StepRecord& step : Sheets.StepRecords()) {
      if (step.Kind == CHeadlessSheetHost::StepKind::SelectPage &&
          step.Page < static_cast<int>(Sheets.Tabs().size())) {
        EXPECT_TRUE(step.Reached) << "tab " << Sheets.Tabs()[static_cast<size_t>(step.Page)];
      }
    }
  }
  EXPECT_GT(sheetsRun, 3);
  EXPECT_EQ(Draw(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryChartType, ElementSheetsTest, ::testing::Range(0, kChartTypeCount),
                         TypeName);

}  // namespace
