/*
 * Runs a chart window: owns its charts and data sources, sets up GL, paints, and turns host
 * messages into picks, drags, rotations and tooltips. HandleWindowMessage accepts messages only
 * while RenderMode is idle and passes each to its handler; OnPaint sets the painting mode around
 * PaintAll, which draws the charts in list order. A left press picks an element and starts a band,
 * moves reshape the band, and the release applies it; a rotation instead turns the current chart
 * at each move. Finished edits are reported through ChangeComplete. SelectedElement and
 * CurrentChart are shared by these steps, so a pick in the middle of a drag would redirect it.
 */
#include "chart/ChartWindow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "chart/ImageExport.h"
#include "core/Element.h"
#include "model/DataSource.h"
#include "furniture/StringElement.h"
#include "pages/PropertySheet.h"
#include "platform/GLSurface.h"
#include "platform/PixelScale.h"
#include "platform/WindowHost.h"
#include "render/GLRenderer.h"

namespace {

constexpr const char* kInitialToolTip = "<This is a tooltip>";

ClientRect ToClientRect(const PixelRectangle& rect) {
  return ClientRect{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

PixelRectangle ToPixelRect(const ClientRect& rect) {
  return PixelRectangle{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

CChartWindow::CChartWindow() = default;

CChartWindow::CChartWindow(IGLSurface* surface, IWindowHost* host)
    : SurfacePtr(surface), HostPtr(host) {
  // The tooltip has to be created before it is activated: ActivateToolTip tells the host nothing
  // until ToolTipCreated is set, yet records the state, so a later call with 1 would be ignored.
  if (HostPtr != nullptr) {
    SetToolTipText(kInitialToolTip);
    CreateToolTip();
    ActivateToolTip(1);
  }
}

CChartWindow::~CChartWindow() {
  // The textures live in the surface's context. A renderer that is not ours may be gone already,
  // and so may the context it drew into: GL objects are then left to that context.
  if (!OwnedRenderer) SetRenderer(nullptr);
  // Reset deletes textures, which works on whichever context is current, so the window's own
  // context is brought back first.
  if (SurfacePtr != nullptr && RendererPtr != nullptr && !SurfacePtr->IsCurrent())
    SurfacePtr->MakeCurrent();
  // Reset runs while the renderer still exists. The texture table and RendererPtr let go of it
  // next, and only then is it freed, so neither is left with a dangling pointer.
  Reset(kResetAll);
  TextureTable.SetRenderer(nullptr);
  RendererPtr = nullptr;
  OwnedRenderer.reset();
}

// ---- GL set-up ----------------------------------------------------------------------------------

bool CChartWindow::SetupGL(int mode) {
  // The old renderer is detached before it is freed. This happens before the mode is checked, so a
  // refused mode also leaves the window without a renderer.
  TextureTable.SetRenderer(nullptr);
  RendererPtr = nullptr;
  OwnedRenderer.reset();
  if (mode != 1 && mode != kDrawingModeGL) return false;

  OwnedRenderer.reset(new (std::nothrow) CGLRenderer());
  if (!OwnedRenderer) return false;
  RendererPtr = OwnedRenderer.get();
  TextureTable.SetRenderer(RendererPtr);

  if (SurfacePtr != nullptr) {
    if (!RendererPtr->SetupPixelFormat(SurfacePtr, false, kWindowPixelFormatFlags)) return false;
    if (!SurfacePtr->MakeCurrent()) return false;
    // Rows of pixels are taken as tightly packed. With GL's default alignment of 4, a row of three
    // RGB pixels would count as 12 bytes instead of 9.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    RendererPtr->InitScene();
  }
  // Starts from the present value, so a query that writes nothing keeps it; the result is held
  // within 0 to 64.
  GLint lights = MaxLights;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  MaxLights = std::clamp(lights, 0, 64);
  return true;
}

void CChartWindow::SetRenderer(CGLRenderer* renderer) {
  // Being handed the renderer it already owns must not delete it, as the pointer is stored again
  // just below.
  if (OwnedRenderer.get() != renderer) OwnedRenderer.reset();
  RendererPtr = renderer;
  TextureTable.SetRenderer(renderer);
}

void CChartWindow::RebuildGL() {
  if (RendererPtr != nullptr && RendererPtr->IsGLCapable()) RendererPtr->InitScene();
  TextureTable.ReuploadTextures();
  for (CChart* chart : ListItems<CChart>(Charts)) chart->RecreateResources();
}

// ---- Charts and data sources --------------------------------------------------------------------

void CChartWindow::DeleteCharts() {
  while (!Charts.IsEmpty()) delete static_cast<CChart*>(Charts.RemoveAt(Charts.GetHead()));
}

// Each node leaves the list before its source is deleted, so the list holds no pointer to a dead
// source while the destructor runs.
void CChartWindow::DeleteDataSources() {
  while (!DataSources.IsEmpty())
    delete static_cast<CDataSource*>(DataSources.RemoveAt(DataSources.GetHead()));
}

// The parts are bits: 5 resets charts and data sources. Charts go first, so that anything they
// still call on the window while being destroyed finds the textures and sources in place.
void CChartWindow::Reset(int parts) {
  if (parts & kResetCharts) {
    // A drag in progress ends with the charts it was about.
    if (BandVisible) {
      // Drawing the band a second time over the same rectangle takes it off the screen.
      if (HostPtr != nullptr) HostPtr->DrawBand(ToClientRect(BandRect));
      BandVisible = 0;
    }
    // Cleared directly and not through EndRotateDrag, which could report a finished rotation for a
    // chart that is about to be deleted.
    RotateButton = 0;
    ReleaseCapture();
    DeleteCharts();
    CurrentChart = nullptr;
    ChartCursor = nullptr;
  }
  if (parts & kResetTextures) TextureTable.DeleteTextures();
  if (parts & kResetDataSources) {
    DeleteDataSources();
    CurrentDataSource = nullptr;
  }
  if (parts & kResetToolTip) {
    if (ToolTipCreated && HostPtr != nullptr) HostPtr->TooltipRemove();
    ToolTipCreated = false;
    ToolTipActive = 0;
  }
  // The element may have belonged to a chart just deleted. ChangeCounter is left running, since it
  // is compared with earlier readings of itself.
  SelectedElement = nullptr;
  Modified = 0;
}

CChart* CChartWindow::AddChart(int32_t styleFlags, const RelativeRectangle& relRect) {
  // Marks the numbers in use so that gaps are filled: with charts 0 and 2 present, the new one
  // gets number 1.
  bool used[kMaxCharts] = {};
  for (CChart* chart : ListItems<CChart>(Charts)) {
    const int32_t number = chart->GetChartNumber();
    if (number >= 0 && number < kMaxCharts) used[number] = true;
  }
  int number = 0;
  while (number < kMaxCharts && used[number]) ++number;
  if (number == kMaxCharts) return nullptr;

  CChart* chart = new (std::nothrow) CChart(this, styleFlags, number, relRect);
  if (chart == nullptr) return nullptr;
  // A chart that did not get into the list has no owner yet, so it is deleted here.
  if (Charts.Append(chart) == nullptr) {
    delete chart;
    return nullptr;
  }
  CurrentChart = chart;
  return chart;
}

// Starts the walk that NextChart continues. Both use the one ChartCursor, so a second walk begun
// inside a first moves that one along too.
CChart* CChartWindow::FirstChart() {
  ChartCursor = Charts.GetHead();
  return static_cast<CChart*>(Charts.GetAt(ChartCursor));
}

CChart* CChartWindow::NextChart() {
  // Past the last chart the cursor stays null, and further calls return null until FirstChart is
  // called again.
  if (ChartCursor == nullptr) return nullptr;
  ChartCursor = ChartCursor->Next;
  return static_cast<CChart*>(Charts.GetAt(ChartCursor));
}

bool CChartWindow::AddDataSource(CDataSource* source) {
  if (source == nullptr) return false;
  if (DataSources.Append(source) == nullptr) return false;
  CurrentDataSource = source;
  return true;
}

CDataSource* CChartWindow::FindDataSource(int id) const {
  for (CDataSource* source : ListItems<CDataSource>(DataSources))
    if (source->CompareSourceId(id)) return source;
  return nullptr;
}

// Tries ids upwards from 1, so an id given up earlier is used again: with 1, 2 and 4 taken the
// answer is 3.
int CChartWindow::NextFreeSourceId() const {
  int id = 1;
  while (FindDataSource(id) != nullptr) ++id;
  return id;
}

CPropertySheet* CChartWindow::CreatePropertySheet() {
  // The callback set below keeps this window's address, so the sheet must not apply changes after
  // the window is gone.
  auto* sheet = new (std::nothrow) CPropertySheet(HostPtr);
  // Each Apply is one step of the edit history, named after the page.
  if (sheet != nullptr) sheet->OnChangesApplied = [this](const char* title) { ChangeComplete(title); };
  return sheet;
}

// ---- Drawing ------------------------------------------------------------------------------------

PixelRectangle CChartWindow::ExportPictureRect() const {
  // The range test relies on the export and print modes being consecutive numbers. The empty
  // rectangle is the sign for no picture, which GetClientRect recognises by its zero right edge.
  if (RenderMode < kRenderExport || RenderMode > kRenderPrint || ExportSurface == nullptr)
    return PixelRectangle{};
  if (ExportPictureWidth > 0 && ExportPictureHeight > 0)
    return PixelRectangle{0, 0, ExportPictureWidth, ExportPictureHeight};
  return PixelRectangle{0, 0, ExportSurface->Width(), ExportSurface->Height()};
}

PixelRectangle CChartWindow::GetClientRect() {
  // A picture drawn in tiles is laid out as a whole, not in the window's size.
  if (ExportPictureWidth > 0 && ExportPictureHeight > 0) {
    // The picture's size is returned but not stored in ClientRect, so the tooltip area and later
    // repaints keep the window's own size. Outside the export modes the picture is empty and the
    // window's size is used as usual.
    const PixelRectangle picture = ExportPictureRect();
    if (picture.Right > 0) return picture;
  }
  if (SurfacePtr != nullptr)
    ClientRect = PixelRectangle{0, 0, SurfacePtr->Width(), SurfacePtr->Height()};
  else if (HostPtr != nullptr)
    ClientRect = ToPixelRect(HostPtr->GetClientRect());
  return ClientRect;
}

double CChartWindow::ScreenScale() const {
  return SurfacePtr != nullptr ? ValidPixelScale(SurfacePtr->PixelScale()) : 1.0;
}

PixelRectangle CChartWindow::GetDesignRect() {
  const PixelRectangle client = GetClientRect();
  const double scale = ScreenScale();
  // A client area 1600 device pixels wide on a screen scaled by 2 is 800 pixels wide as designed.
  return PixelRectangle{0, 0, LogicalLength(client.Right - client.Left, scale),
                        LogicalLength(client.Bottom - client.Top, scale)};
}

IGLSurface* CChartWindow::DrawSurface(bool window) const {
  if (window || RenderMode == kRenderPaint || RenderMode == kRenderPick) return SurfacePtr;
  if (RenderMode >= kRenderExport && RenderMode <= kRenderPrint) return ExportSurface;
  return nullptr;
}

void CChartWindow::PaintAll(const DrawTarget* target) {
  // Cleared once for the whole window, before the loop: clearing for each chart would wipe out
  // those already drawn.
  if (RendererPtr != nullptr && RendererPtr->IsGLCapable())
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (PointerListNode* node = Charts.GetHead(); node != nullptr; node = node->Next)
    DrawChartOf(static_cast<CChart*>(node->Item), target);
}

void CChartWindow::RepaintAll() {
  // The caller's mode is kept and put back, so a repaint asked for in another mode does not leave
  // the window idle or painting.
  const int mode = GetRenderMode();
  SetRenderMode(kRenderPaint);
  PaintAll(nullptr);
  SetRenderMode(mode);
}

int CChartWindow::DrawChartOf(CChart* chart, const DrawTarget* band) {
  PixelRectangle rect;
  if (RenderMode >= kRenderExport && RenderMode <= kRenderPrint && ExportSurface != nullptr)
    rect = ExportPictureRect();
  else
    rect = GetClientRect();
  if (chart != nullptr) {
    // A drag goes on through a redraw (the toolkit repaints when the tooltip over a bar goes away
    // as the button is pressed): the hosts draw their band over the picture themselves.
    if (BandVisible && !MouseCaptured) {
      if (HostPtr != nullptr) HostPtr->DrawBand(ToClientRect(BandRect));
      BandVisible = 0;
    }
    chart->DrawChart(rect, band);
  }
  return RenderMode;
}

void CChartWindow::Refresh() {
  // Called for its side effect: it stores the new size in ClientRect, which the tooltip area and
  // the repaint request below use.
  GetClientRect();
  ToolTipText[0] = '\0';
  if (HostPtr == nullptr) return;
  if (ToolTipCreated) HostPtr->TooltipSetRect(ToClientRect(ClientRect));
  const ::ClientRect rect = ToClientRect(ClientRect);
  HostPtr->Invalidate(&rect);
}

void CChartWindow::RedrawCurrent() {
  if (CurrentChart != nullptr) CurrentChart->Redraw();
}

void CChartWindow::SetCurrentRotation(float x, float y, float z, int add, int redraw) {
  if (CurrentChart == nullptr) return;
  CurrentChart->SetRotation(x, y, z, add);
  if (redraw) RedrawCurrent();
}

CElement* CChartWindow::FindElementAt(int x, int y, int action) {
  // Leaves SelectedElement as it was, unlike a pick that finds nothing, which clears it.
  if (RenderMode != kRenderIdle) return nullptr;
  const PixelRectangle client = GetClientRect();
  CElement* result = nullptr;
  for (PointerListNode* node = Charts.GetHead(); node != nullptr; node = node->Next) {
    auto* chart = static_cast<CChart*>(node->Item);
    result = chart->FindElementAt(x, y, action, client);
    if (result != nullptr) {
      CurrentChart = chart;
      break;
    }
  }
  // A miss clears the selection but keeps CurrentChart, so keyboard and mouse rotation still have
  // a chart to turn after a click on empty space.
  SelectedElement = result;
  return result;
}

// ---- Tooltip ------------------------------------------------------------------------------------

void CChartWindow::CreateToolTip() {
  if (HostPtr == nullptr) return;
  HostPtr->TooltipSetRect(ToClientRect(GetClientRect()));
  HostPtr->TooltipSetDelays(kToolTipInitialDelay, kToolTipAutoPopDelay);
  ToolTipCreated = true;
}

void CChartWindow::SetToolTipText(const char* text) {
  CopyName(ToolTipText, sizeof ToolTipText, text ? text : "");
}

void CChartWindow::ActivateToolTip(int state) {
  // A repeated state does nothing, so the tip can be restarted only by switching it off and on
  // again, as OnNotify does.
  if (state == ToolTipActive) return;
  if (ToolTipCreated && HostPtr != nullptr) HostPtr->TooltipActivate(state != 0);
  ToolTipActive = state;
}

// ---- Rubber band --------------------------------------------------------------------------------

void CChartWindow::StartBand(const PixelRectangle& rect) {
  // The old band must be taken off with its old rectangle before BandRect is overwritten. The
  // rectangle and the visible flag are kept without a host too, so the drag logic does not depend
  // on one.
  if (BandVisible && HostPtr != nullptr) HostPtr->DrawBand(ToClientRect(BandRect));
  BandRect = rect;
  if (HostPtr != nullptr) HostPtr->DrawBand(ToClientRect(BandRect));
  BandVisible = 1;
}

void CChartWindow::ReleaseCapture() {
  if (!MouseCaptured) return;
  // Cleared before the host is told, so a call back into this method from the host's release ends
  // at the test above.
  MouseCaptured = false;
  if (HostPtr != nullptr) HostPtr->ReleaseMouse();
}

// ---- Messages -----------------------------------------------------------------------------------

int CChartWindow::HandleWindowMessage(const WindowMessage& message) {
  // A message without a target is accepted; otherwise the target must be this window or its host.
  if (message.Target != nullptr && message.Target != this && message.Target != HostPtr) return 0;
  if (RenderMode != kRenderIdle) return 0;
  switch (message.Kind) {
    case MessageKind::Size:
      return OnSize(message);
    case MessageKind::Paint:
      return OnPaint(message);
    case MessageKind::EraseBackground:
      return OnEraseBackground(message);
    case MessageKind::Notify:
      return message.Notification == TooltipNotification::None ? 0 : OnNotify(message);
    case MessageKind::KeyDown:
      return OnKeyDown(message);
    case MessageKind::KeyUp:
      return OnKeyUp(message);
    case MessageKind::MouseMove:
      return OnMouseMove(message);
    case MessageKind::LeftButtonDown:
      return OnLeftButtonDown(message);
    case MessageKind::LeftButtonUp:
      return OnLeftButtonUp(message);
    case MessageKind::LeftButtonDoubleClick:
      return OnLeftButtonDoubleClick(message);
    case MessageKind::RightButtonDown:
      return OnRightButtonDown(message);
    case MessageKind::RightButtonUp:
      return OnRightButtonUp(message);
    case MessageKind::RightButtonDoubleClick:
      return OnRightButtonDoubleClick(message);
    case MessageKind::MiddleButtonDown:
      return OnMiddleButtonDown(message);
    case MessageKind::MiddleButtonUp:
      return OnMiddleButtonUp(message);
    case MessageKind::MiddleButtonDoubleClick:
      return OnMiddleButtonDoubleClick(message);
    case MessageKind::Other:
      break;
  }
  return 0;
}

int CChartWindow::OnNotify(const WindowMessage& message) {
  if (HostPtr == nullptr) return 0;
  int x = 0, y = 0;
  HostPtr->CursorPosition(x, y);
  switch (message.Notification) {
    case TooltipNotification::NeedText:
      // During a drag the selected element is the drag target: no pick may replace it.
      if (!BandVisible) FindElementAt(x, y, kPickToolTip);
      // Shows whatever ToolTipText holds after the pick. During a drag no pick is made, so the
      // text is the one left from before.
      HostPtr->TooltipSetText(ToolTipText);
      break;
    case TooltipNotification::Show:
      // A 7 x 7 tool around the cursor: any movement hides the tip.
      HostPtr->TooltipSetRect(::ClientRect{x - 3, y - 3, x + 4, y + 4});
      break;
    case TooltipNotification::Pop:
      // Undoes the small rectangle set when the tip was shown; otherwise only the old cursor
      // position would bring up the next tip.
      HostPtr->TooltipSetRect(ToClientRect(ClientRect));
      ToolTipText[0] = '\0';
      // Switching off and on restarts the tip; a single call with 1 would return early because the
      // state is already 1.
      ActivateToolTip(0);
      ActivateToolTip(1);
      break;
    case TooltipNotification::None:
      break;
  }
  return 0;
}

int CChartWindow::OnSize(const WindowMessage& message) {
  // Other kinds of size message, such as minimising, leave the stored rectangle alone and ask for
  // no repaint.
  if (message.SizeKind == SIZE_RESTORED || message.SizeKind == SIZE_MAXIMIZED ||
      message.SizeKind == SIZE_MAXSHOW)
    Refresh();
  return 0;
}

int CChartWindow::OnPaint(const WindowMessage& message) {
  if (!message.HasUpdateRegion) return 1;
  if (message.PaintRect.top >= message.PaintRect.bottom) return 0;
  DrawTarget target{SurfacePtr, ToPixelRect(message.PaintRect)};
  // Set back to idle and not to a saved mode: HandleWindowMessage lets a paint through only when
  // the window is idle. Until then it turns away any message that arrives during the painting.
  RenderMode = kRenderPaint;
  PaintAll(&target);
  RenderMode = kRenderIdle;
  return 1;
}

// Reports the background as handled, so the host need not fill it; PaintAll clears the buffers
// itself, and a separate fill would show as flicker.
int CChartWindow::OnEraseBackground(const WindowMessage&) { return 1; }

int CChartWindow::OnRightButtonDown(const WindowMessage& message) {
  // During a drag the selected element is the drag target: a pick here would hand the band to
  // whatever lies under the right click when the left button is released.
  if (BandVisible) return 1;
  FindElementAt(message.X, message.Y, kPickContextMenu);
  return 1;
}

int CChartWindow::OnRightButtonUp(const WindowMessage&) { return 0; }

int CChartWindow::OnLeftButtonDown(const WindowMessage& message) {
  // Ctrl turns the scene, as the middle button does (for touchpads).
  if (message.Buttons & MK_CONTROL) return OnMiddleButtonDown(message);
  CElement* element = FindElementAt(message.X, message.Y, kPickSelect);
  // The starting point for the differences that OnMouseMove works out.
  LastCursor[0] = message.X;
  LastCursor[1] = message.Y;
  if (element != nullptr && element->Movable) {
    if (HostPtr != nullptr && !MouseCaptured) HostPtr->CaptureMouse();
    MouseCaptured = true;
    // Kept apart from BandRect, which follows the mouse, so that the release can tell a real move
    // from a click.
    BandStart = element->GetPixelRect();
    StartBand(BandStart);
  }
  return 1;
}

int CChartWindow::OnMouseMove(const WindowMessage& message) {
  // Rotation comes first, because a Ctrl drag also holds the left button and must not fall through
  // to the band code.
  if (RotateButton != 0) {
    // A button released where this window did not hear it ends the drag.
    if ((message.Buttons & RotateButton) == 0) {
      EndRotateDrag();
      return 1;
    }
    // Distances run from the previous message, not from the press. From (100, 80) to (110, 76), dx
    // is 10 and dy is -4, which at half a degree per pixel gives 5 degrees about axis 1 and -2
    // about axis 0.
    const int dx = message.X - LastCursor[0];
    const int dy = message.Y - LastCursor[1];
    LastCursor[0] = message.X;
    LastCursor[1] = message.Y;
    if (CurrentChart == nullptr || (dx == 0 && dy == 0)) return 1;
    // Sideways about the vertical axis, up and down about the horizontal one: the scene follows
    // the mouse.
    if (dx != 0) CurrentChart->RotateAboutViewAxis(dx * kDragRotationDegreesPerPixel, 1);
    if (dy != 0) CurrentChart->RotateAboutViewAxis(dy * kDragRotationDegreesPerPixel, 0);
    RedrawCurrent();
    return 1;
  }
  // Moves without a band, a target or the left button are left unhandled, so plain hovering
  // changes nothing.
  if (!BandVisible || SelectedElement == nullptr || (message.Buttons & MK_LBUTTON) == 0) return 0;
  const int dx = message.X - LastCursor[0];
  const int dy = message.Y - LastCursor[1];
  LastCursor[0] = message.X;
  LastCursor[1] = message.Y;

  PixelRectangle band = BandRect;
  if (MoveMode) {
    band = {band.Left + dx, band.Top + dy, band.Right + dx, band.Bottom + dy};
  } else {
    // A legend's box follows its text unless the text follows the box.
    const bool fixedLegend =
        SelectedElement->IsKindOf(kClassLegendElement) &&
        static_cast<CStringElement*>(SelectedElement)->GetAutoSize() == 0;
    // Opposite edges go opposite ways, so the box grows about its centre: dx of 5 makes a box 100
    // wide 110 wide. A legend with auto size off keeps its band unchanged.
    if (!fixedLegend) band = {band.Left - dx, band.Top - dy, band.Right + dx, band.Bottom + dy};
  }
  StartBand(band);
  return 1;
}

int CChartWindow::OnLeftButtonUp(const WindowMessage&) {
  // A Ctrl rotation was started by the left button, so its release arrives here and not in
  // OnMiddleButtonUp.
  if (RotateButton == MK_LBUTTON) {
    EndRotateDrag();
    return 1;
  }
  // Stays empty unless the band really changed, and so also tells the end of this method whether
  // there is a change to report. The 8 extra characters make room for the verb before the name.
  char change[kElementNameCapacity + 8] = "";
  // A click (or a drag back to where it started) is no move: nothing changes, nothing is modified.
  if (BandVisible && SelectedElement != nullptr && SelectedElement->IsKindOf(kClassElement) &&
      !(BandRect == BandStart)) {
    char name[kElementNameCapacity] = "";
    SelectedElement->GetName(name, sizeof name);
    // "Move Legend" reads better than "Move Legend Element".
    constexpr const char* kSuffix = " Element";
    // The strict comparison keeps a name that is nothing but the suffix from being cut to an empty
    // one.
    const size_t length = std::strlen(name), suffix = std::strlen(kSuffix);
    if (length > suffix && std::strcmp(name + length - suffix, kSuffix) == 0)
      name[length - suffix] = '\0';
    CopyName(change, sizeof change, MoveMode ? "Move " : "Size ");
    AppendName(change, sizeof change, name);
    ReleaseCapture();
    MoveSizeStep step;
    // The step carries no offset of its own; the new place and size are given by the band
    // rectangle passed with it.
    step.Dx = 0;
    step.Dy = 0;
    step.Mode = 0;
    step.Direction = 0;
    step.Target = kMoveTargetElement;
    const PixelRectangle band = BandRect;
    SelectedElement->MoveSize(step, &band);
  }
  ReleaseCapture();
  // The redraw covers the band; it is taken off first so that the host knows it is gone.
  if (BandVisible && HostPtr != nullptr) HostPtr->DrawBand(ToClientRect(BandRect));
  // The drag is cleared and the chart redrawn before ChangeComplete is called, so whoever records
  // the change finds IsDragging false and the element already in its new place.
  BandVisible = 0;
  SelectedElement = nullptr;
  RedrawCurrent();
  if (change[0] != '\0') ChangeComplete(change);
  return 1;
}

int CChartWindow::OnKeyDown(const WindowMessage& message) {
  if (!KeyboardRotation || CurrentChart == nullptr) return 0;
  const float s = RotationStep;
  // Arrow and paging keys carry the merge kind, so a quick run of presses can become one step of
  // the edit history.
  int merge = kChangeMergeRotateKeys;
  switch (message.KeyCode) {
    case VK_PRIOR:
    case VK_END:
      CurrentChart->RotateAboutViewAxis(-s, 2);
      break;
    case VK_NEXT:
    case VK_HOME:
      CurrentChart->RotateAboutViewAxis(s, 2);
      break;
    case VK_LEFT:
      CurrentChart->RotateAboutViewAxis(-s, 1);
      break;
    case VK_RIGHT:
      CurrentChart->RotateAboutViewAxis(s, 1);
      break;
    case VK_UP:
      CurrentChart->RotateAboutViewAxis(-s, 0);
      break;
    case VK_DOWN:
      CurrentChart->RotateAboutViewAxis(s, 0);
      break;
    case VK_DELETE:
      // Sets all three angles to zero instead of adding to them. It is a step of its own, so
      // undoing it brings back the view before the reset.
      CurrentChart->SetRotation(0.0f, 0.0f, 0.0f, 0);
      merge = kChangeMergeNone;
      break;
    default:
      // Leaves before the redraw and the change report, so keys with no meaning here do not touch
      // the edit history.
      return 0;
  }
  RedrawCurrent();
  ChangeComplete("Rotate", merge);
  return 1;
}

int CChartWindow::OnKeyUp(const WindowMessage&) { return 0; }

int CChartWindow::OnLeftButtonDoubleClick(const WindowMessage& message) {
  FindElementAt(message.X, message.Y, kPickPropertySheet);
  return 1;
}

int CChartWindow::OnMiddleButtonDoubleClick(const WindowMessage&) { return 0; }
int CChartWindow::OnRightButtonDoubleClick(const WindowMessage&) { return 0; }
int CChartWindow::OnMiddleButtonDown(const WindowMessage& message) {
  // Not while a move or size is under way.
  if (BandVisible || RotateButton != 0 || CurrentChart == nullptr) return 1;
  // OnLeftButtonDown passes its own message on to this method, so the kind tells which button is
  // held. OnMouseMove tests this mask to notice a lost release, and each release handler compares
  // it to know whether the drag is its own.
  RotateButton = message.Kind == MessageKind::LeftButtonDown ? MK_LBUTTON : MK_MBUTTON;
  LastCursor[0] = message.X;
  LastCursor[1] = message.Y;
  if (HostPtr != nullptr && !MouseCaptured) HostPtr->CaptureMouse();
  MouseCaptured = true;
  // Compared in EndRotateDrag: a press and release that marked nothing as modified leaves the
  // count equal and reports no change.
  RotateStartCount = ChangeCounter;
  return 1;
}

int CChartWindow::OnMiddleButtonUp(const WindowMessage&) {
  // Releasing the middle button during a Ctrl rotation with the left one must not end it.
  if (RotateButton != MK_MBUTTON) return 0;
  EndRotateDrag();
  return 1;
}

void CChartWindow::EndRotateDrag() {
  // Cleared before the change is reported, so the recorder does not take the rotation for one
  // still under way.
  RotateButton = 0;
  ReleaseCapture();
  if (ChangeCounter != RotateStartCount) ChangeComplete("Rotate");
}

// ---- Texture table ------------------------------------------------------------------------------

int CChartWindow::AcquireTexture(const char* name) { return TextureTable.AcquireTexture(name); }

// The window keeps no counts of its own: the references of everything it shows are counted
// together in TextureTable.
int CChartWindow::ReleaseTextureRef(int id, int count) {
  return TextureTable.ReleaseTextureRef(id, count);
}

bool CChartWindow::GetTextureName(int id, char* buffer, size_t capacity) const {
  return TextureTable.GetTextureName(id, buffer, capacity);
}

bool CChartWindow::GetTextureSize(int id, int& width, int& height) const {
  return TextureTable.GetTextureSize(id, width, height);
}

int CChartWindow::AllocateDisplayLists(int n) { return TextureTable.AllocateDisplayLists(n); }

int CChartWindow::PrintCharts(int scale) { return Print(*this, scale); }

int CChartWindow::ExportPicture(const char* path, int width, int height, ExportFormat format,
                                int qualityLoss) {
  return ExportImage(*this, path, width, height, format, qualityLoss);
}
