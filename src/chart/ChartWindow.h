// The window object that shows charts: binds a set of charts and their data sources to one GL
// surface and one window host. It owns the renderer (when it made it), the charts, the data
// sources and the texture table shared by every chart it shows; it paints, picks elements under
// the mouse, drives the rubber-band move/size interaction, rotates the current chart from the
// keyboard and shows tooltips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chart/Chart.h"
#include "chart/TextureTable.h"
#include "core/ChartContext.h"
#include "core/ChartObject.h"
#include "core/PointerList.h"
#include "platform/WindowMessage.h"

class CChartArchive;
class CDataSource;
class CElement;
class CGLRenderer;
class CPropertySheet;
class IGLSurface;
class IWindowHost;

// Parts of Reset.
constexpr int kResetCharts = 1;
constexpr int kResetTextures = 2;
constexpr int kResetDataSources = 4;
constexpr int kResetToolTip = 16;
constexpr int kResetAll = 31;

// Merge kinds of completed changes: rotation keys pressed in quick succession make one step.
constexpr int kChangeMergeNone = 0;
constexpr int kChangeMergeRotateKeys = 1;

// Degrees the scene turns per pixel of a rotating drag.
constexpr float kDragRotationDegreesPerPixel = 0.5f;

// Pixel-format flags of the on-screen context: draw to window, OpenGL, double buffer.
constexpr uint32_t kWindowPixelFormatFlags = 37;

class CChartWindow : public IChartWindow {
 public:
  static constexpr int kMaxCharts = 255;            // numbers 0..254
  static constexpr size_t kToolTipTextCapacity = 255;  // 254 characters and the terminator
  static constexpr int kToolTipInitialDelay = 100;     // ms
  static constexpr int kToolTipAutoPopDelay = 32767;   // ms

  // A window object used only off-screen: no surface, no host, no tooltip.
  CChartWindow();
  // Not owned: surface (the GL drawable and its context) and host (the window around it). With a
  // host the tooltip is set up and activated.
  CChartWindow(IGLSurface* surface, IWindowHost* host);
  // Reset (all parts), then the renderer it made.
  ~CChartWindow() override;
  CChartWindow(const CChartWindow&) = delete;
  CChartWindow& operator=(const CChartWindow&) = delete;

  // Message routing. Each returns non-zero when the message was handled. Messages for another
  // window and every message while the window is rendering are left unhandled.
  virtual int HandleWindowMessage(const WindowMessage& message);
  virtual int OnNotify(const WindowMessage& message);
  virtual int OnSize(const WindowMessage& message);
  virtual int OnPaint(const WindowMessage& message);
  virtual int OnEraseBackground(const WindowMessage& message);
  virtual int OnRightButtonDown(const WindowMessage& message);
  virtual int OnRightButtonUp(const WindowMessage& message);
  virtual int OnLeftButtonDown(const WindowMessage& message);
  virtual int OnLeftButtonUp(const WindowMessage& message);
  virtual int OnMouseMove(const WindowMessage& message);
  virtual int OnKeyDown(const WindowMessage& message);
  virtual int OnKeyUp(const WindowMessage& message);
  virtual int OnLeftButtonDoubleClick(const WindowMessage& message);
  virtual int OnMiddleButtonDoubleClick(const WindowMessage& message);
  virtual int OnRightButtonDoubleClick(const WindowMessage& message);
  virtual int OnMiddleButtonDown(const WindowMessage& message);
  virtual int OnMiddleButtonUp(const WindowMessage& message);

  // Mode 1 or 3: a new renderer (owned); with a surface, its pixel format, context made current,
  // pack/unpack alignment 1, scene state, MaxLights. False for other modes or a failed format.
  bool SetupGL(int mode);
  // Not owned; replaces (and deletes) a renderer made by SetupGL. For drawing into a context that
  // the caller made current.
  void SetRenderer(CGLRenderer* renderer);
  CGLRenderer* Renderer() const override { return RendererPtr; }

  // Reset parts (kReset*): charts, textures, data sources, tooltip; always forgets the selected
  // element and the modified flag.
  void Reset(int parts);

  // A new chart with the smallest free number 0..254, appended and made current; not initialized.
  // Null when all numbers are taken.
  CChart* AddChart(int32_t styleFlags, const RelativeRectangle& relRect);
  CChart* FirstChart();
  CChart* NextChart();
  int ChartCount() const { return Charts.GetCount(); }
  CChart* GetCurrentChart() const { return CurrentChart; }
  void SetCurrentChart(CChart* chart) { CurrentChart = chart; }

  // Ownership passes to the window; the source becomes the current one. Null is ignored; false
  // when the list cannot grow (ownership stays with the caller).
  bool AddDataSource(CDataSource* source);
  CDataSource* FindDataSource(int id) const;
  // The smallest id >= 1 that no data source has.
  int NextFreeSourceId() const;
  CDataSource* GetCurrentDataSource() const { return CurrentDataSource; }
  int DataSourceCount() const { return DataSources.GetCount(); }

  // Clears the buffers and draws every chart (target: the paint rectangle and the surface to
  // present on; null for drawing without presenting elsewhere).
  void PaintAll(const DrawTarget* target);
  // PaintAll in painting mode, the mode put back after.
  void RepaintAll() override;
  // Erases a visible band (unless a drag holds it), then draws the chart with the client
  // rectangle. Returns the render mode.
  int DrawChartOf(CChart* chart, const DrawTarget* band);
  // Takes the client rectangle again, resets the tooltip and asks for a repaint.
  void Refresh();
  // Asks each chart in order; the first chart that answers becomes current. Null while rendering.
  CElement* FindElementAt(int x, int y, int action);
  void RedrawCurrent();
  void SetCurrentRotation(float x, float y, float z, int add, int redraw);
  // After a new GL context was made current: scene state, textures under their old ids, every
  // chart's GL resources.
  void RebuildGL();
  // Before leaving a context that is kept for other uses (the export surface): deletes the
  // textures and display lists the window made in it. RebuildGL makes them anew on return.
  void ReleaseContextObjects() { TextureTable.DeleteContextObjects(); }
  // The glyph atlases the window's text shares in the current context.
  CGlyphAtlasCache& GlyphAtlases() override { return TextureTable.GlyphAtlases(); }
  // A new property sheet for this window (deleted by the caller); null when it cannot be made.
  CPropertySheet* CreatePropertySheet() override;
  // Printing and picture export: one off-screen pass of the window each (chart/ImageExport).
  int PrintCharts(int scale) override;
  int ExportPicture(const char* path, int width, int height, ExportFormat format,
                    int qualityLoss) override;

  // Tooltip.
  void SetToolTipText(const char* text);
  const char* GetToolTipText() const { return ToolTipText; }
  void ActivateToolTip(int state);
  int IsToolTipActive() const { return ToolTipActive; }

  // Rubber band (client pixels): erases a visible band, then draws this one.
  void StartBand(const PixelRectangle& rect);
  PixelRectangle GetBandRect() const { return BandRect; }
  int IsBandVisible() const { return BandVisible; }

  // The client rectangle: the surface's size when there is a surface, otherwise the host's,
  // otherwise the last one taken.
  PixelRectangle GetClientRect() override;

  int GetModified() const { return Modified; }
  // Marking the window modified also counts a change (see ChangeCount).
  void SetModified(int modified) override {
    Modified = modified;
    if (modified) ++ChangeCounter;
  }
  // How often the window was marked modified: a change not yet recorded shows as a new count.
  unsigned ChangeCount() const { return ChangeCounter; }
  // A change is complete (a sheet applied, a drag or a rotation ended): the edit history records
  // it under this name. mergeKind: kChangeMerge*.
  void ChangeComplete(const char* name, int mergeKind = kChangeMergeNone) override;
  // Called by ChangeComplete; set by whoever keeps the edit history.
  std::function<void(const char* name, int mergeKind)> ChangeRecorder;
  // A drag (move, size or rotation) is under way: its change is not complete yet.
  bool IsDragging() const { return BandVisible != 0 || RotateButton != 0; }

  // The edit history's states: what a template holds (data sources included), with the window
  // size given instead of the window's own rectangle. Loading one replaces the charts and data
  // sources and gives the stored size without resizing the window. False / an error code.
  bool SaveSnapshot(std::vector<uint8_t>& bytes, int width, int height);
  int LoadSnapshot(const std::vector<uint8_t>& bytes, int& width, int& height);
  int GetRenderMode() const override { return RenderMode; }
  void SetRenderMode(int mode) { RenderMode = mode; }
  bool IsPicking() const override { return RenderMode == kRenderPick || RenderMode == kRenderPickAlt; }
  int GetMoveMode() const override { return MoveMode; }
  void SetMoveMode(int mode) override { MoveMode = mode; }
  int GetMaxLights() const { return MaxLights; }
  void SetMaxLights(int count) { MaxLights = count; }
  int GetPrintScale() const override { return PrintScale; }
  void SetPrintScale(int scale) { PrintScale = scale < 1 ? 1 : scale; }
  // Pixels of an exported picture per pixel of the chart as designed (a high-resolution export):
  // the export surface's dots per inch, line widths and stipples grow with it. 1 by default.
  double GetExportScale() const override { return ExportScale; }
  void SetExportScale(double scale) { ExportScale = scale > 0.0 ? scale : 1.0; }
  // Device pixels per pixel of the chart as designed on the window's own surface (2 on a screen
  // the toolkit scales by 2, else 1). The window draws, lays out and picks in device pixels, with
  // dots per inch and line widths grown as in a high-resolution export; the sizes it keeps and
  // shows (template, Chart Size, saved pictures) are the designed ones.
  double ScreenScale() const;
  // The client rectangle in pixels of the chart as designed.
  PixelRectangle GetDesignRect() override;
  // What line widths are multiplied by now: the export scale while exporting or printing, else
  // the screen scale.
  double LineScale() const override {
    return RenderMode == kRenderExport || RenderMode == kRenderPrint ? ExportScale : ScreenScale();
  }
  int GetKeyboardRotation() const { return KeyboardRotation; }
  void SetKeyboardRotation(int on) { KeyboardRotation = on; }
  float GetRotationStep() const { return RotationStep; }
  void SetRotationStep(float step) { RotationStep = step; }
  CElement* GetSelectedElement() const override { return SelectedElement; }
  void SetSelectedElement(CElement* element) override { SelectedElement = element; }

  IGLSurface* Surface() const override { return SurfacePtr; }
  IWindowHost* Host() const override { return HostPtr; }
  // The surface to draw into: the window's in painting and picking modes (or when asked for
  // explicitly), the export surface in modes 3 to 5, none at rest.
  IGLSurface* DrawSurface(bool window = false) const override;
  // The surface that modes 3 to 5 draw into (export and printing); not owned. A picture drawn in
  // tiles is larger than the surface: pictureWidth x pictureHeight (0: the surface's size) is
  // what the charts are laid out in, and what the client rectangle is while they are drawn.
  void SetExportSurface(IGLSurface* surface, int pictureWidth = 0, int pictureHeight = 0) {
    ExportSurface = surface;
    ExportPictureWidth = pictureWidth;
    ExportPictureHeight = pictureHeight;
  }
  // The size of the picture that modes 3 to 5 draw (0 x 0 at rest).
  PixelRectangle ExportPictureRect() const;

  // Template files (.kpx). Saves (storing 1) or opens (storing 0) a template; a null path asks
  // for one with a file dialog, a name without a directory is taken from the templates directory.
  // A save replaces the file only when it was written completely. A failed load tells the user
  // (naming the file) and leaves the window empty, at the size it had. 0 or an error code.
  int TransferTemplate(int storing, int saveAll, const char* path);
  // Everything after the file marker: character size, version, window rectangle, charts and,
  // with save-all, the data sources.
  int SerializeContents(CChartArchive& archive);
  // The window size a template being loaded holds (0 when none), applied once the load succeeded.
  int LoadedWindowWidth = 0;
  int LoadedWindowHeight = 0;

  // Texture table operations.
  int AcquireTexture(const char* name) override;
  int ReleaseTextureRef(int id, int count) override;
  bool GetTextureName(int id, char* buffer, size_t capacity) const override;
  // One reference given back (what data sources use).
  void ReleaseTexture(int id) override { ReleaseTextureRef(id, 1); }
  bool GetTextureSize(int id, int& width, int& height) const override;
  const std::string& TexturesDirectory() const override { return TextureTable.TexturesDirectory(); }
  int AllocateDisplayLists(int n) override;

  CTextureTable TextureTable;

  // Fields (public for the pages and the application; the lists are owned). Inside this class
  // the name ClientRect is the field; the host's rectangle type is ::ClientRect.
  PixelRectangle ClientRect;
  CPointerList Charts;
  CPointerList DataSources;
  CChart* CurrentChart = nullptr;
  CDataSource* CurrentDataSource = nullptr;
  PointerListNode* ChartCursor = nullptr;
  int ToolId = 0;
  char ToolTipText[kToolTipTextCapacity] = "";
  int KeyboardRotation = 1;
  float RotationStep = 5.0f;
  int MoveMode = 1;  // 1: dragging moves; 0: dragging sizes
  PixelRectangle BandRect;
  PixelRectangle BandStart;  // the band when the button went down: a click moves nothing
  int BandVisible = 0;
  int LastCursor[2] = {0, 0};
  CElement* SelectedElement = nullptr;
  int Modified = 0;
  int RenderMode = kRenderIdle;
  int MaxLights = 0;
  int ToolTipActive = 0;

 private:
  void CreateToolTip();
  void DeleteCharts();
  void DeleteDataSources();
  void ReleaseCapture();

  IGLSurface* SurfacePtr = nullptr;
  IWindowHost* HostPtr = nullptr;
  IGLSurface* ExportSurface = nullptr;
  int ExportPictureWidth = 0, ExportPictureHeight = 0;
  CGLRenderer* RendererPtr = nullptr;
  std::unique_ptr<CGLRenderer> OwnedRenderer;
  int PrintScale = 1;
  double ExportScale = 1.0;
  bool ToolTipCreated = false;
  bool MouseCaptured = false;
  unsigned ChangeCounter = 0;
  // The button of a rotating drag (MK_MBUTTON, or MK_LBUTTON with Ctrl); 0 when none.
  uint32_t RotateButton = 0;
  unsigned RotateStartCount = 0;
  // While a snapshot is written or read: the window size it holds.
  bool Snapshotting = false;
  int SnapshotWidth = 0;
  int SnapshotHeight = 0;

  void EndRotateDrag();
};
