#include "chart/Chart.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "core/PopupMenu.h"
#include "model/DataSource.h"
#include "furniture/FurnitureGroup.h"
#include "series/SeriesGroup.h"
#include "persist/Archive.h"
#include "platform/GLSurface.h"
#include "platform/WindowHost.h"

namespace {

// The rotation conversions take pi as 3.14159.
constexpr double kPi = 3.14159;
constexpr double kDegreesToRadians = 0.01745327777777778;
constexpr double kRadiansToDegrees = 57.29582790879778;

// Half the side of the pick box: 7 x 7 pixels around the click.
constexpr int kPickHalfBox = 3;
constexpr int kPickBox = 2 * kPickHalfBox + 1;

// The near share of the depth range that the title, notes and legend draw in, in front of the
// scene. Each of their layers still spans thousands of depth steps.
constexpr double kAnnotationDepths = 1.0 / 256.0;

// Turns v by angle (radians) about axis 0, 1 or 2, with the rules the drawing applies.
void RotateVector(double v[3], double angle, int axis) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x = v[0], y = v[1], z = v[2];
  switch (axis) {
    case 0:
      v[1] = c * y - s * z;
      v[2] = c * z + s * y;
      break;
    case 1:
      v[0] = c * x + s * z;
      v[2] = c * z - s * x;
      break;
    case 2:
      v[0] = c * x - s * y;
      v[1] = c * y + s * x;
      break;
    default:
      break;
  }
}

// acos of a / sqrt(a^2 + b^2), kept inside the domain against rounding; 0 for a zero vector.
double AngleOf(double a, double b) {
  const double length = std::sqrt(a * a + b * b);
  if (!(length > 0.0)) return 0.0;
  return std::acos(std::clamp(a / length, -1.0, 1.0));
}

// Toward zero, kept inside int (NaN gives 0).
int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  value = std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int>(value);
}

bool IsValidLight(int32_t lightId) {
  return lightId >= GL_LIGHT0 && lightId < GL_LIGHT0 + 8;
}

bool HasBmpExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".bmp";
}

void AppendMenuItems(CElementGroup& group, CPopupMenu& menu) {
  for (CElement* element : group.ElementItems()) {
    char text[kElementNameCapacity] = "";
    element->GetName(text, sizeof text);
    // Names that carry the suffix already do not get it twice.
    char suffix[kElementNameCapacity] = "";
    element->GetInstanceSuffix(suffix, sizeof suffix);
    const size_t nameLength = std::strlen(text), suffixLength = std::strlen(suffix);
    if (suffixLength == 0 || nameLength < suffixLength ||
        std::strcmp(text + nameLength - suffixLength, suffix) != 0)
      AppendName(text, sizeof text, suffix);
    menu.AppendMenuItem(text, MFS_ENABLED, reinterpret_cast<uintptr_t>(element));
  }
  for (CElementGroup* sub : group.SubGroupItems())
    if (!sub->IsKindOf(kClassSeriesGroup)) AppendMenuItems(*sub, menu);
}

bool GroupContains(const CElementGroup& group, const CElement* element) {
  if (group.Elements.Find(element) != nullptr) return true;
  for (CElementGroup* sub : group.SubGroupItems())
    if (GroupContains(*sub, element)) return true;
  return false;
}

}  // namespace

CChart::CChart(CChartWindow* window, int32_t styleFlags, int32_t chartNumber,
               const RelativeRectangle& relRect)
    : CChartRoot(kClassChart, relRect, window, styleFlags), Window(window) {
  Parent = this;
  Chart = this;
  ChartNumber = chartNumber;
  InstanceNo = chartNumber & 0xFF;
  Reserved = 0;
  InstanceCounters[kClassChart] = 1;
}

// The children and the chart's own texture go while the chart is still whole: their release goes
// through Window.
CChart::~CChart() {
  DeleteChildren();
  ReleaseTexture(TextureId);
}

bool CChart::IsKindOf(int32_t classId) const {
  return classId == kClassChart || CElementGroup::IsKindOf(classId);
}

bool CChart::FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  out = nullptr;
  return FindObject(typeId, instanceNo, out);
}

void CChart::SetWindow(CChartWindow* window) {
  Window = window;
  WindowContext = window;
}

// ---- Persistence ------------------------------------------------------------------------------

int CChart::Serialize(CChartArchive& ar) {
  if (int result = CheckSignature(ar, kMarkerChart)) return result;
  ar.SerializeInt(StyleFlags);
  ar.SerializeInt(Projection.Left);
  ar.SerializeInt(Projection.Right);
  ar.SerializeInt(Projection.Bottom);
  ar.SerializeInt(Projection.Top);
  ar.SerializeInt(Projection.Near);
  ar.SerializeInt(Projection.Far);
  ar.SerializeInt(Projection.Fovy);
  ar.SerializeInt(Projection.Perspective);
  ar.SerializeInt(LayerCount);
  ar.SerializeInt(CurrentPass);
  ar.SerializeInt(RotationX);
  ar.SerializeInt(RotationY);
  ar.SerializeInt(RotationZ);
  ar.SerializeInt(LightId);
  for (float* group : {LightAmbient, LightDiffuse, LightSpecular, LightPosition})
    for (int i = 0; i < 4; ++i) ar.SerializeInt(group[i]);
  ar.SerializeInt(Shininess);
  for (float& c : MaterialSpecular) ar.SerializeInt(c);
  ar.SerializeInt(LightingOff);

  if (int result = CElementGroup::Serialize(ar)) return result;
  if (!ar.IsStoring()) {
    // The chart is at rest after a load whatever pass it was stored in.
    CurrentPass = 0;
    if (!ar.IsSaveAll()) DeleteSeriesGroups();
  }
  return ERR_SUCCESS;
}

void CChart::DeleteSeriesGroups() {
  PointerListNode* first = SubGroups.GetHead();
  if (first == nullptr) return;
  while (first->Next != nullptr)
    delete static_cast<CElementGroup*>(SubGroups.RemoveAt(first->Next));
  SeriesCursor = nullptr;
}

// ---- Initialization and light -----------------------------------------------------------------

void CChart::Initialize() {
  static const float kAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  static const float kDiffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  static const float kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  static const float kPosition[4] = {-0.3f, 1.0f, 1.0f, 0.0f};
  SetChartLight(GL_LIGHT1, kAmbient, kDiffuse, kSpecular, kPosition);
  SetMaterial(64.0f, nullptr);
  ApplyLights();
  CreateFurniture();
}

void CChart::CreateFurniture() {
  // The frame group is always the first sub-group; a chart initialized twice keeps its own.
  if (CElementGroup* first = static_cast<CElementGroup*>(SubGroups.GetAt(SubGroups.GetHead()));
      first != nullptr && first->IsKindOf(kClassFrameGroup))
    return;

  CElementGroup* frame = nullptr;
  if (CChartNode* made = CreateObject(kClassFrameGroup)) {
    if (made->IsKindOf(kClassFrameGroup))
      frame = static_cast<CElementGroup*>(made);
    else
      delete made;
  }
  if (frame == nullptr) frame = new (std::nothrow) CFrameGroup(kClassFrameGroup, kWholeParent, this, this);
  if (frame == nullptr) return;
  frame->RelRect = kWholeParent;

  // The frame group goes in front of any series group already added.
  std::vector<CElementGroup*> others;
  while (!SubGroups.IsEmpty())
    others.push_back(static_cast<CElementGroup*>(SubGroups.RemoveAt(SubGroups.GetHead())));
  const bool added = AddSubGroup(frame);
  for (CElementGroup* group : others)
    if (!AddSubGroup(group)) delete group;
  if (!added) {
    delete frame;
    return;
  }
  frame->Initialize();
}

void CChart::SetChartLight(int32_t lightId, const float* ambient, const float* diffuse,
                           const float* specular, const float* position) {
  LightId = lightId;
  if (ambient) std::copy(ambient, ambient + 4, LightAmbient);
  if (diffuse) std::copy(diffuse, diffuse + 4, LightDiffuse);
  if (specular) std::copy(specular, specular + 4, LightSpecular);
  if (position) std::copy(position, position + 4, LightPosition);
}

void CChart::SetMaterial(float shininess, const float* specular) {
  Shininess = shininess;
  if (specular) std::copy(specular, specular + 4, MaterialSpecular);
}

void CChart::GetChartLight(int32_t& lightId, float ambient[4], float diffuse[4], float specular[4],
                           float position[4]) const {
  lightId = LightId;
  if (ambient) std::copy(LightAmbient, LightAmbient + 4, ambient);
  if (diffuse) std::copy(LightDiffuse, LightDiffuse + 4, diffuse);
  if (specular) std::copy(LightSpecular, LightSpecular + 4, specular);
  if (position) std::copy(LightPosition, LightPosition + 4, position);
}

void CChart::ApplyLights() {
  CGLRenderer* renderer = Window ? Window->Renderer() : nullptr;
  if (renderer != nullptr && renderer->IsGLCapable()) {
    // A light id read from a damaged file must not switch on some other GL capability.
    if (IsValidLight(LightId))
      renderer->SetLight(static_cast<GLenum>(LightId), LightAmbient, LightDiffuse, LightSpecular,
                         LightPosition);
    glMaterialf(GL_FRONT, GL_SHININESS, std::clamp(Shininess, 0.0f, 128.0f));
    glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
  }
  LightsApplied = 1;
}

void CChart::RecreateResources() {
  ApplyLights();
  CElementGroup::RecreateResources();
}

// ---- Rotation ---------------------------------------------------------------------------------

void CChart::SetRotation(float x, float y, float z, int add) {
  if (add == 0) {
    RotationX = x;
    RotationY = y;
    RotationZ = z;
  } else {
    RotationX += x;
    RotationY += y;
    RotationZ += z;
  }
}

void CChart::GetRotation(float& x, float& y, float& z) const {
  x = RotationX;
  y = RotationY;
  z = RotationZ;
}

void CChart::RotateAboutViewAxis(float step, int axis) {
  if (Window) Window->SetModified(1);

  double a[3] = {1.0, 0.0, 0.0};
  double b[3] = {0.0, 1.0, 0.0};
  for (double* v : {a, b}) {
    RotateVector(v, RotationX * kDegreesToRadians, 0);
    RotateVector(v, RotationY * kDegreesToRadians, 1);
    RotateVector(v, RotationZ * kDegreesToRadians, 2);
    RotateVector(v, step * kDegreesToRadians, axis);
  }

  double thetaZ = std::atan2(a[1], a[0]);
  double r = a[1] * std::sin(thetaZ) + a[0] * std::cos(thetaZ);
  if (r < 0.0) {
    thetaZ = thetaZ < 0.0 ? thetaZ + kPi : thetaZ - kPi;
    r = a[1] * std::sin(thetaZ) + a[0] * std::cos(thetaZ);
  }
  double thetaY = AngleOf(r, a[2]);
  if (a[2] < 0.0) thetaY = -thetaY;

  const double A = b[1] * std::cos(thetaZ) - b[0] * std::sin(thetaZ);
  const double B = b[1] * std::sin(thetaZ) + b[0] * std::cos(thetaZ);
  const double C = b[2] * std::cos(thetaY) - B * std::sin(thetaY);
  double thetaX = AngleOf(A, C);
  if (C > 0.0) thetaX = -thetaX;

  RotationX = static_cast<float>(thetaX * -kRadiansToDegrees);
  RotationY = static_cast<float>(thetaY * -kRadiansToDegrees);
  RotationZ = static_cast<float>(thetaZ * kRadiansToDegrees);
}

// ---- Drawing ----------------------------------------------------------------------------------

int CChart::DrawChart(const PixelRectangle& windowRect, const DrawTarget* band) {
  if (IgnoreBand) band = nullptr;
  CGLRenderer* renderer = Window ? Window->Renderer() : nullptr;
  if (renderer == nullptr) return 0;

  PlaceInParent(windowRect);
  if (!renderer->IsGLCapable()) return 0;
  // The chart draws at its own placement: its children measure from the whole of it.
  const RelativeRectangle savedRelRect = RelRect;
  RelRect = kWholeParent;

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  for (int i = 0; i < Window->GetMaxLights(); ++i) glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
  glDisable(GL_LIGHTING);

  // One scene unit is 256 pixels, the origin in the middle of the client area.
  GLRect = SceneRectangle{};
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const int width = windowRect.Right - windowRect.Left;
  const int height = windowRect.Bottom - windowRect.Top;
  const float half = static_cast<float>(height) / 512.0f;
  Projection.Left = -half;
  Projection.Right = half;
  Projection.Bottom = -half;
  Projection.Top = half;
  // Up to 1024 pixels a side the scene's depth stays the template's; beyond, the depths grow
  // with the picture as its x and y do (a perspective scene does not grow with the picture).
  constexpr double kDepthReferenceSide = 1024.0;
  DepthScale = Projection.Perspective != 0
                   ? 1.0
                   : std::max(1.0, std::max(width, height) / kDepthReferenceSide);
  ProjectionParams view = Projection;
  view.Near = static_cast<float>(Projection.Near * DepthScale);
  view.Far = static_cast<float>(Projection.Far * DepthScale);
  renderer->SetupView(WindowRect{0, 0, width, height}, view);
  double scene[4] = {};
  if (renderer->UnprojectRect(
          WindowRect{PixelRect.Left, height - PixelRect.Top, PixelRect.Right, height - PixelRect.Bottom},
          scene))
    GLRect = SceneRectangle{scene[0], scene[1], scene[2], scene[3]};

  // The data elements of this draw are numbered from 0 again.
  for (CElementGroup* group : SubGroupItems())
    if (group->IsKindOf(kClassSeriesGroup))
      SetInstanceCount(static_cast<CSeriesGroup*>(group)->GetDataElementType(), 0);

  if (!Window->IsPicking()) {
    PixelRectangle clip = PixelRect;
    if (band != nullptr) {
      clip.Left = std::max(clip.Left, band->Clip.Left);
      clip.Top = std::max(clip.Top, band->Clip.Top);
      clip.Right = std::min(clip.Right, band->Clip.Right);
      clip.Bottom = std::min(clip.Bottom, band->Clip.Bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    // In 64 bits: a chart rectangle at the int limits (a damaged template) must not overflow.
    auto nonNegative = [](int64_t v) {
      return static_cast<GLsizei>(std::clamp<int64_t>(v, 0, INT32_MAX));
    };
    CGLRenderer::SetScissor(std::max(clip.Left, 0), nonNegative(int64_t{height} - clip.Bottom),
              nonNegative(int64_t{clip.Right} - clip.Left),
              nonNegative(int64_t{clip.Bottom} - clip.Top));
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawnSinceClear = 0;
  // The scene takes the far part of the depth range and the annotations the near part, so the
  // annotations come in front of whatever the scene drew without clearing the depth buffer again
  // between them (a clear after drawing costs a pass over every pixel, four samples each when
  // multisampled).
  glDepthRange(kAnnotationDepths, 1.0);

  // The annotations are drawn after the rotated pass, from the matrix and lights the flat pass
  // starts with.
  glPushMatrix();
  CurrentPass = 1;
  DrawingAnnotations = false;
  Render(PixelRect, GLRect);

  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
  glTranslated(0.0, 0.0, -6.0 * DepthScale);
  SceneRectangle centreRect = GLRect;
  CChartObject* found = nullptr;
  if (FindInChart(kClass3DGroup, 0, found) && found != nullptr)
    centreRect = static_cast<CChartNode*>(found)->GetSceneRect();
  const double cx = (centreRect.XLeft + centreRect.XRight) / 2.0;
  const double cy = (centreRect.YBottom + centreRect.YTop) / 2.0;

  ApplyLights();
  if (IsValidLight(LightId)) glEnable(static_cast<GLenum>(LightId));

  glTranslated(cx, cy, 0.0);
  glRotatef(RotationZ, 0.0f, 0.0f, 1.0f);
  glRotatef(RotationY, 0.0f, 1.0f, 0.0f);
  glRotatef(RotationX, 1.0f, 0.0f, 0.0f);
  glTranslated(-cx, -cy, 0.0);

  CurrentPass = 0;
  Render(PixelRect, GLRect);

  // Title, notes and legend over the scene, whatever the box's walls came in front of them: they
  // draw in the near part of the depth range, in their own layer order.
  glPopAttrib();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDepthRange(0.0, kAnnotationDepths);
  CurrentPass = 1;
  DrawingAnnotations = true;
  Render(PixelRect, GLRect);
  DrawingAnnotations = false;
  CurrentPass = 0;

  if (Window->GetRenderMode() == kRenderPaint) {
    IGLSurface* surface = band != nullptr && band->Surface != nullptr ? band->Surface
                                                                      : Window->Surface();
    if (surface != nullptr) surface->Swap();
  }

  RelRect = savedRelRect;
  glPopAttrib();
  return 0;
}

void CChart::Redraw() {
  if (Window == nullptr) return;
  const bool idle = Window->GetRenderMode() == kRenderIdle;
  if (idle) Window->SetRenderMode(kRenderPaint);
  Window->DrawChartOf(this, nullptr);
  if (idle) Window->SetRenderMode(kRenderIdle);
}

// ---- Picking ----------------------------------------------------------------------------------

CElement* CChart::PickAt(int x, int y, const PixelRectangle& windowRect) {
  // Client row y is GL row H - 1 - y.
  const int height = windowRect.Bottom - windowRect.Top;
  const int row = height - 1 - y;

  glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_MULTISAMPLE_BIT);
  // Every sample of a pixel takes the colour of the element that covers its centre, so the
  // pixel read back is an exact id even from a multisampled buffer.
  glDisable(GL_MULTISAMPLE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(std::max(x - kPickHalfBox, 0), std::max(row - kPickHalfBox, 0), kPickBox, kPickBox);
  // Whatever the box showed before must not be taken for an element.
  glClear(GL_COLOR_BUFFER_BIT);

  ResetPickCounter();
  DrawChart(windowRect, nullptr);

  GLubyte rgb[3] = {0, 0, 0};
  // Through the surface, which knows how to read a multisampled buffer.
  std::vector<uint8_t> pixel;
  if (IGLSurface* surface = Window->DrawSurface(true);
      surface != nullptr && x >= 0 && row >= 0 && surface->ReadPixels(x, row, 1, 1, pixel) &&
      pixel.size() >= 3) {
    for (int k = 0; k < 3; ++k) rgb[k] = pixel[k];
  } else {
    glReadPixels(x, row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  glPopAttrib();

  // Every element compares (and forgets) its pick colour; the one drawn with the id read back
  // matches exactly.
  float best = 1000.0f;
  CElement* result = nullptr;
  PickNearest(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, best, result);
  // Black is the cleared box: no element drew there (pick ids start at 1).
  if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) return nullptr;
  return result;
}

CElement* CChart::FindElementAt(int x, int y, int action, const PixelRectangle& windowRect) {
  if (Window == nullptr) return nullptr;
  PlaceInParent(windowRect);
  if (!HitTest(x, y)) return nullptr;
  if (Window->GetRenderMode() != kRenderIdle) return nullptr;
  CGLRenderer* renderer = Window->Renderer();
  if (renderer == nullptr || renderer->DrawingMode != kDrawingModeGL) return nullptr;

  Window->SetRenderMode(kRenderPick);
  CElement* result = PickAt(x, y, windowRect);
  Window->SetRenderMode(kRenderIdle);
  if (result == nullptr) return nullptr;

  IWindowHost* host = Window->Host();
  int screenX = x, screenY = y;
  if (host != nullptr) host->ScreenFromClient(x, y, screenX, screenY);

  switch (action) {
    case kPickSelect:
      break;
    case kPickPropertySheet:
      result->OpenPropertySheet();
      break;
    case kPickContextMenu:
      result->ShowContextMenu(screenX, screenY);
      break;
    case kPickToolTip: {
      char text[kElementNameCapacity] = "";
      result->GetToolTipText(text, sizeof text);
      Window->SetToolTipText(text);
      break;
    }
    default:
      (host != nullptr ? *host : FocusHost()).MessageBox("UNKNOWN", "Element found");
      break;
  }
  // A command of the sheet or the menu may have deleted the element.
  if (action == kPickPropertySheet || action == kPickContextMenu)
    if (!GroupContains(*this, result)) return nullptr;
  return result;
}

CElement* CChart::ChooseElementMenu(int x, int y) {
  IWindowHost* host = Window ? Window->Host() : nullptr;
  if (host == nullptr) return nullptr;
  CPopupMenu menu;
  menu.Reset();
  for (CElementGroup* group : SubGroupItems())
    if (!group->IsKindOf(kClassSeriesGroup)) AppendMenuItems(*group, menu);
  if (menu.Items().empty()) return nullptr;
  const int chosen = host->TrackPopupMenu(menu.Items(), x, y);
  const MenuItem* item = chosen > 0 ? menu.FindItem(chosen) : nullptr;
  if (item == nullptr || item->ItemData == 0) return nullptr;
  CElement* element = reinterpret_cast<CElement*>(item->ItemData);
  return GroupContains(*this, element) ? element : nullptr;
}

// ---- Series groups and data -------------------------------------------------------------------

CSeriesGroup* CChart::SeriesGroupAt(PointerListNode* node) const {
  auto* group = static_cast<CElementGroup*>(SubGroups.GetAt(node));
  return group != nullptr && group->IsKindOf(kClassSeriesGroup) ? static_cast<CSeriesGroup*>(group)
                                                                  : nullptr;
}

CSeriesGroup* CChart::FirstSeriesGroup() {
  PointerListNode* head = SubGroups.GetHead();
  SeriesCursor = head ? head->Next : nullptr;
  while (SeriesCursor != nullptr && SeriesGroupAt(SeriesCursor) == nullptr)
    SeriesCursor = SeriesCursor->Next;
  return SeriesGroupAt(SeriesCursor);
}

CSeriesGroup* CChart::NextSeriesGroup() {
  if (SeriesCursor == nullptr) return nullptr;
  do {
    SeriesCursor = SeriesCursor->Next;
  } while (SeriesCursor != nullptr && SeriesGroupAt(SeriesCursor) == nullptr);
  return SeriesGroupAt(SeriesCursor);
}

ISeriesView* CChart::FirstSeriesView() { return FirstSeriesGroup(); }

ISeriesView* CChart::NextSeriesView() { return NextSeriesGroup(); }

CDataSource* CChart::FirstSeriesDataSource() {
  CSeriesGroup* group = FirstSeriesGroup();
  return group ? group->GetDataSource() : nullptr;
}

CSeriesGroup* CChart::AddSeriesGroup(int32_t typeId, int32_t sourceId, int32_t xAxis,
                                     int32_t yAxis, int32_t zAxis) {
  CChartNode* made = CreateObject(typeId);
  if (made == nullptr) return nullptr;
  if (!made->IsKindOf(kClassSeriesGroup)) {
    delete made;
    return nullptr;
  }
  auto* group = static_cast<CSeriesGroup*>(made);
  group->SetDataSourceId(sourceId);
  group->SetAxisInstances(xAxis, yAxis, zAxis);
  if (!AddSubGroup(group)) {
    delete group;
    return nullptr;
  }
  return group;
}

CDataSource* CChart::DataSourceById(int32_t id) const {
  if (id < 0 || Window == nullptr) return nullptr;
  return Window->FindDataSource(id);
}

CAxisElement* CChart::FindSeriesAxis(int32_t typeId) {
  PointerListNode* head = SubGroups.GetHead();
  for (PointerListNode* node = head ? head->Next : nullptr; node != nullptr; node = node->Next)
    if (CSeriesGroup* group = SeriesGroupAt(node))
      if (CAxisElement* axis = group->FindAxis(typeId)) return axis;
  return nullptr;
}

// ---- Geometry helpers -------------------------------------------------------------------------

WindowRect CChart::SceneToWindowRect(const SceneRectangle& sceneRect) const {
  const double sceneWidth = GLRect.XRight - GLRect.XLeft;
  const double sceneHeight = GLRect.YTop - GLRect.YBottom;
  const double pixelWidth = static_cast<double>(PixelRect.Right) - PixelRect.Left;
  const double pixelHeight = static_cast<double>(PixelRect.Bottom) - PixelRect.Top;
  const double kx = sceneWidth != 0.0 ? pixelWidth / sceneWidth : 0.0;
  const double ky = sceneHeight != 0.0 ? pixelHeight / sceneHeight : 0.0;
  WindowRect out;
  out.left = TruncToInt(kx * (sceneRect.XLeft - GLRect.XLeft) + PixelRect.Left);
  out.right = TruncToInt(kx * (sceneRect.XRight - GLRect.XLeft) + PixelRect.Left);
  out.top = TruncToInt((sceneRect.YTop - GLRect.YBottom) * ky + PixelRect.Top);
  out.bottom = TruncToInt(ky * (sceneRect.YBottom - GLRect.YBottom) + PixelRect.Top);
  return out;
}

bool CChart::FindBitmapFile(int k, char* name, size_t capacity) const {
  if (name != nullptr && capacity > 0) name[0] = '\0';
  if (Window == nullptr) return false;
  std::string directory = Window->TextureTable.TexturesDirectory();
  if (directory.empty()) directory = ".";

  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  if (error) return false;
  std::vector<std::string> files;
  for (const std::filesystem::directory_entry& entry : it) {
    std::error_code typeError;
    if (entry.is_regular_file(typeError) && HasBmpExtension(entry.path()))
      files.push_back(entry.path().filename().string());
  }
  if (files.empty()) return false;
  std::sort(files.begin(), files.end());
  const size_t index = k > 0 ? std::min(static_cast<size_t>(k), files.size() - 1) : files.size() - 1;
  CopyName(name, capacity, files[index].c_str());
  return true;
}
