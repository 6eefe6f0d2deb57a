// The base of the per-point data elements that series groups lay out and draw: position and size
// of the last layout, the (series, point) pair the element shows, the point its pages edit, and
// the data label of the next draw. Edits made on the element's pages are written back into the
// data source, which holds the look of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Element.h"

class CChartArchive;
class CDataSource;
class CGLRenderer;
class CPropertyPage;
class CPropertySheet;
class CSeriesGroup;

// Caption of the data label's font page and of its text box.
constexpr const char* kDataLabelPageTitle = "Data Label";
constexpr const char* kDataLabelCaption = "&Edit Data Label:";
// Texts the texture page of a data element shows instead of "&Group".
constexpr const char* kForSeriesCaption = "&For Series";
constexpr const char* kSideTextureCaption = "&Side Texture";

// A value with five significant digits: fixed notation for exponents -1 to 4 (4 - e decimals),
// otherwise one digit, the point, four decimals, 'e', the sign and three exponent digits; zeros at
// the end of the decimals are removed, the point always stays (16 -> "16.", 0.05 -> "5.e-002").
// Nothing for a null buffer or max 0; cut to max - 1 characters.
void FormatToolTipNumber(double value, char* buffer, size_t max);

class CDataElement : public CElement {
 public:
  CDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);
  // The texture id is the data source's (borrowed), never released here.
  ~CDataElement() override;

  // Outside properties-only mode the identity pair and the data address; then the element level
  // (without the element's own texture), SeriesLinePattern and, in properties-only mode, the look
  // of the point at the data address.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  // The data element level when other is a data element too, otherwise the element answer.
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  // The element's switches and the group's data label pages.
  int DisablePages() override;
  void RecreateResources() override;
  // A texture-only look stored black (older templates) is drawn in white, so the picture shows.
  // A transparent element ("Transparent" on its texture page) is put off to its group's
  // transparent pass while painting; picking draws it in order like any other.
  void DrawElement(const PixelRectangle& parentPixelRect,
                   const SceneRectangle& parentSceneRect) override;
  // The element's texture, then lighting (unless the chart's lighting is off), GL_MODULATE and
  // colour tracking of ambient and diffuse front material.
  void BindTexture(CGLRenderer* renderer) override;
  // The point's current look first, then the data label's font page (top element of a stack
  // only), the series-wide line and the element pages.
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;
  // Texture page: "&Group" becomes "&For Series" and "&Back to Series" is offered.
  void OnInitPage(CPropertyPage* page, void* data) override;
  // Writes the texture page and the series-wide line back into the data source and the series
  // element. 0, or the first failing data-source code.
  int AfterApplyPage(CPropertyPage* page, int apply) override;
  // "  Series = " series index ", Position = " point index, appended.
  void GetInstanceSuffix(char* buffer, size_t max) const override;
  // "Value = " and the value in the five-digit form.
  void GetToolTipText(char* buffer, size_t max) const override;

  // Opacity of the element's faces: half for a transparent element drawn while painting.
  float FillAlpha() const;
  // Whether the element's shape draws with FillAlpha (and so is put off when transparent).
  virtual bool DrawsTransparent() const { return false; }

  // Rebuilds derived geometry (display lists); the base only re-establishes its pages.
  virtual void BuildGeometry();
  virtual void SetGeometry(double height, double width, double x, double y, double z);

  void SetValue(double value) { Value = value; }
  double GetValue() const { return Value; }
  void SetIdentityPair(int series, int point) {
    SeriesIndex = series;
    PointIndex = point;
  }
  void GetIdentityPair(int& series, int& point) const {
    series = SeriesIndex;
    point = PointIndex;
  }
  bool IsShowing(int series, int point) const {
    return SeriesIndex == series && PointIndex == point;
  }
  void SetDataAddress(int series, int point) {
    DataSeries = series;
    DataPoint = point;
  }
  void GetDataAddress(int& series, int& point) const {
    series = DataSeries;
    point = DataPoint;
  }
  // The text is referenced, not copied; offset is taken only when above 0.
  void SetDataLabel(const char* text, double offset);
  // The same with a copy of the text that the element keeps until the next label (for texts
  // that do not outlive the call, such as a point read from the data source).
  void SetDataLabelCopy(const char* text, double offset);

  // The series group that owns the element (its parent), or null.
  CSeriesGroup* GetSeriesGroup() const;
  // The data source of that group, or null.
  CDataSource* GetDataSource() const;

  double Height = 1.0;
  double Width = 1.0;
  double PosX = 0.0;
  double PosY = 0.0;
  double PosZ = 0.0;
  const char* DataLabel = nullptr;
  double LabelOffset = 0.1;
  int32_t GeometryBuilt = 0;
  int32_t SeriesIndex = 0;
  int32_t PointIndex = 0;
  int32_t DataSeries = 0;
  int32_t DataPoint = 0;
  double Value = 0.0;
  int32_t SeriesLinePattern = 1;

 protected:
  bool IsWindowPicking() const;
  // The renderer can draw with GL (display lists may be built).
  bool HasGLRenderer() const;
  // Deletes a pair of display lists of this element (in the current GL context) and clears both ids.
  void DeleteListPair(int32_t& first, int32_t& second);
  // Draws DataLabel at a scene point with the group's data label writer (not while picking), then
  // forgets the label.
  void DrawDataLabel(CGLRenderer* renderer, double x, double y, double z);
  // The data label writer's text page, while a sheet is open.
  CPropertyPage* DataLabelPage() const;
  // The data element level of Serialize (also run by SerializeShared).
  int SerializeDataLevel(CChartArchive& ar);
  // The series element's line pattern, width, factor and colour into this element.
  void TakeSeriesLine(CElement* seriesElement);
  // The texture page's write-back for the point alone or, with "&For Series", for its series.
  int WriteBackTexture(CPropertyPage* page);
  // The applied "Transparent" to the element showing the point (or the series' elements).
  void ShareTransparency();
  // Gives back one reference of a texture id (0: nothing) without touching the element's field.
  void ReleaseTextureId(int32_t id);

  // The look of the point at the data address into the element, so the pages show it.
  virtual void TakePointLook();
  // The label the data label page edits, and where its edit goes.
  virtual void GetPageLabel(char* buffer, size_t max) const;
  virtual int WritePageLabel(const char* text);
  // The series whose series element holds the series-wide line.
  virtual int LineSeriesIndex() const { return DataSeries; }

 private:
  int SerializePointLook(CChartArchive& ar);

  // Only elements given a label of their own hold one: most never are.
  std::unique_ptr<std::string> LabelCopy;
};
