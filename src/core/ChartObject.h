// The two roots of every chart's object tree: CChartObject (identity, class identity, persistence)
// and CChartNode (placement in the parent, face fill, texture reference).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ClassIds.h"
#include "pages/MoveSizeStep.h"

class CChartRoot;
class CChartArchive;
class IChartWindow;
class CPropertyPage;

struct ObjectIdentity {
  int32_t ChartNumber = 0;
  int32_t TypeId = kTypeNone;
  int32_t InstanceNo = -1;
  int32_t Reserved = -1;
};

// Window client pixels, y downward.
struct PixelRectangle {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const PixelRectangle&) const = default;
};

// Fractions of the parent's width and height, y measured downward from the parent's top.
struct RelativeRectangle {
  double RelLeft = 0.0;
  double RelRight = 1.0;
  double RelBottom = 1.0;
  double RelTop = 0.0;
  bool operator==(const RelativeRectangle&) const = default;
};

// Scene (OpenGL) units, y upward.
struct SceneRectangle {
  double XLeft = 0.0;
  double XRight = 0.0;
  double YBottom = 0.0;
  double YTop = 0.0;
  bool operator==(const SceneRectangle&) const = default;
};

constexpr RelativeRectangle kWholeParent{0.0, 1.0, 1.0, 0.0};

class CChartObject {
 public:
  CChartObject() = default;
  virtual ~CChartObject() = default;
  CChartObject(const CChartObject&) = delete;
  CChartObject& operator=(const CChartObject&) = delete;

  virtual void GetIdentity(ObjectIdentity& out) const;
  // The low byte of ChartNumber.
  virtual int32_t GetChartNumber() const;
  virtual int Serialize(CChartArchive& ar);
  virtual int CheckTree(int check);
  // True (and out := the object) for the first object of the subtree with this TypeId and
  // InstanceNo; out is left alone when nothing matches.
  virtual bool FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out);
  virtual bool IsKindOf(int32_t classId) const;

  int32_t ChartNumber = 0;
  int32_t TypeId = kTypeNone;
  int32_t InstanceNo = -1;
  int32_t Reserved = -1;
};

class CChartNode : public CChartObject {
 public:
  CChartNode(const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);
  ~CChartNode() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;

  // Left <= x < Right and Top <= y < Bottom.
  virtual bool HitTest(int32_t x, int32_t y) const;
  virtual void Initialize();
  virtual bool FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out);
  // Gives one reference of a non-zero id back to the chart window's texture table and clears it.
  virtual void ReleaseTexture(int32_t& textureId);
  // One step of moving or sizing, or (newRect not null) a new pixel rectangle. Marks the window
  // modified. Data elements, series groups and children of the 3D group hand the step to the 3D
  // group instead (target 12), so dragging any part of the 3D scene moves the whole scene.
  virtual void MoveSize(MoveSizeStep step, const PixelRectangle* newRect);
  // Page hooks. `data` is the data record of the page (TexturePageData for the texture page and
  // the record of each page's own class for the others). OnInitPage may change the initial data
  // before the page is added; OnApplyPage may change the data taken back or refuse them with an
  // error code; AfterApplyPage runs after the data were applied. A non-zero result of the apply
  // hooks aborts the apply and is returned to the sheet.
  virtual void OnInitPage(CPropertyPage* page, void* data);
  virtual int OnApplyPage(CPropertyPage* page, void* data, int apply);
  virtual int AfterApplyPage(CPropertyPage* page, int apply);
  virtual int DisablePages();
  virtual void EnablePages();
  virtual void RecreateResources();

  void PlaceInParent(const PixelRectangle& parentPixelRect);
  // The pixel rectangle PlaceInParent gives in that parent rectangle.
  PixelRectangle PlacementIn(const PixelRectangle& parentPixelRect) const;
  void PlaceInParentScene(const SceneRectangle& parentSceneRect);
  // Converts a new pixel rectangle back to fractions through the current pixel/fraction mapping;
  // a current rectangle of zero width or height has none, and the fractions are kept.
  void SetPixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  PixelRectangle GetPixelRect() const { return PixelRect; }
  SceneRectangle GetSceneRect() const { return GLRect; }

  // Nothing for a null chart (or one without window) or an empty name; otherwise releases the old
  // id and takes the table's id for the name (0 when the picture cannot be had).
  void SetTextureByName(CChartRoot* chart, int32_t& textureId, const char* name);
  // A texture reference as records carry it: the id (zero or not), then the picture's file name
  // when it is not zero. Loading acquires the named picture.
  void SerializeTextureReference(CChartArchive& ar, int32_t& textureId);

  // The window that shows the chart of this node, or null.
  IChartWindow* GetWindow() const;

 protected:
  // Identity of an element or group made in a chart: the chart's number and the next InstanceNo
  // of its TypeId.
  void TakeIdentity(int32_t typeId, CChartRoot* chart);
  // Placement before drawing: pixels always; scene units only in the flat pass of a GL drawing
  // mode (the rotated pass keeps the flat pass's scene rectangles). False without a renderer.
  bool PlaceForDrawing(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect);

 public:

  CChartNode* Parent;
  CChartRoot* Chart;
  PixelRectangle PixelRect;
  RelativeRectangle RelRect;
  SceneRectangle GLRect;
  int32_t TextureId = 0;
  CPropertyPage* TexturePage = nullptr;
  int32_t TexturePageOn = 0;
  int32_t FillWithColor = 1;
  float FillColor1[3] = {1.0f, 1.0f, 1.0f};
  float FillColor2[3] = {1.0f, 1.0f, 1.0f};
  int32_t FillStyle = 40;
  int32_t FillOption = 0;
  int32_t TextureMapping = 1;
  int32_t TextureMappingParam = 0;
};
