// The chart's legend: one row per visible series (colour or texture swatch, series name). Unless
// its font fits itself to the box, the box follows the rows and the widest name; rows that the
// window cannot hold at the font keep clear of the title and draw their names smaller (the font
// keeps its height). That fitting depends on the window's size, so it is drawn only: the stored
// fractions change only when the person moves or sizes the legend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "furniture/StringElement.h"

class ISeriesView;

class CLegendElement : public CStringElement {
 public:
  CLegendElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                 CChartRoot* chart);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  bool IsAnnotation() const override { return true; }
  // Font height 16.
  void Initialize() override;
  void EnablePages() override;
  // Also lays the box out for its rows (the legend draws in the flat pass, after placement).
  void BindTexture(CGLRenderer* renderer) override;
  // In the pass it does not draw in, the placement is laid out too: after a draw the pixel and
  // scene rectangles are always the box as drawn.
  void DrawElement(const PixelRectangle& parentPixelRect,
                   const SceneRectangle& parentSceneRect) override;
  // Moves from the box as drawn; the result, kept inside the parent, becomes the stored fractions.
  void MoveSize(MoveSizeStep step, const PixelRectangle* newRect) override;
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  void AddPropertyPages(CPropertySheet* sheet) override;
  void BuildContextMenu(CPopupMenu& menu) override;
  void OnContextCommand(int command, int x, int y) override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  void OnInitPage(CPropertyPage* page, void* data) override;
  int OnApplyPage(CPropertyPage* page, void* data, int apply) override;
  void OnPageChanged(CPropertyPage* page) override;

  // Rows wanted (entries with points) and every entry, summed over the legend's series groups.
  void CountEntries(int& rows, int& total) const;
  // Entries 0 .. GetLegendCount(1) - 1 of a group, then its extra entry (the pie's collected
  // slice) when it has one.
  static std::vector<int> EntriesOf(ISeriesView* group);
  // Names of the entries that have points, in walk order, at most rows of them.
  std::vector<std::string> VisibleNames() const;
  // Sizes the box to its rows and widest name (font not fitted), clear of the title, and keeps it
  // inside the parent; names draw at the height their rows allow: the pixel and scene rectangles
  // from the placement of RelRect, which stays as it is.
  void LayOut();

  void SetHidden(int32_t hidden) { Hidden = hidden; }
  int32_t IsHidden() const { return Hidden; }

  int32_t ReservedZero = 0;
  int32_t Hidden = 0;
  int32_t ShowHideCommand = 0;

 private:
  std::vector<ISeriesView*> LegendGroups() const;
  // Narrows (top, bottom), the pixel rows the box may take in the parent, to the side of the
  // title's box that the box's middle is on, when the two share columns: grown for many rows,
  // the legend would otherwise run into the title.
  void KeepClearOfTitle(const PixelRectangle& box, const PixelRectangle& parent, int64_t& top,
                        int64_t& bottom);
  // Draws the names at the largest height up to the font's at which the widest fits a row of
  // rowPixels (the font's own when it fits).
  void FitNamesToRows(double rowPixels, const char* widest);

  // What the last FitNamesToRows was asked, and the height it chose (0: the font's own).
  struct NamesFit {
    double RowPixels = 0.0;
    LogFont Font{};
    int FontPixels = 0;
    std::string Widest;
    bool Valid = false;
    int32_t Points = 0;
    bool operator==(const NamesFit& other) const {
      return Valid && other.Valid && RowPixels == other.RowPixels && Font == other.Font &&
             FontPixels == other.FontPixels && Widest == other.Widest;
    }
  } LastNamesFit;

  RelativeRectangle DrawnRel;
  bool HasDrawnRel = false;  // DrawnRel measured in a parent with an area since the last load
};
