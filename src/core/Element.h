// The base of every selectable, drawable leaf of a chart's tree: the common draw routine with its
// two passes and colour-id picking, text and line looks, the choice of property pages and their
// round trip, the context menu with Copy and Paste of properties, and moving and sizing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ChartObject.h"
#include "pages/PageOwner.h"

class CChartArchive;
class CGLRenderer;
class CPopupMenu;
enum class ExportFormat;
class CPropertySheet;

// Longest element name, terminator included.
constexpr size_t kElementNameCapacity = 256;
// Longest tooltip text, terminator included.
constexpr size_t kToolTipCapacity = 255;

// Index of each base command in CElement::MenuIds.
enum ElementMenuCommand : int {
  kMenuCopy = 0,
  kMenuPaste = 1,
  kMenuProperties = 2,
  kMenuSwitch = 3,
  kMenuPrint = 4,
  kMenuSaveBitmap = 5,
  kMenuSaveJpeg = 6,
  kMenuAnotherElement = 7,
  kMenuSavePng = 8,
  kMenuCommandCount = 9,
};

// The process-wide pick counter: every element drawn in a pick pass takes the next 24-bit id,
// drawn as its colour with 8 bits a channel and read back exactly.
constexpr int32_t kPickIdMask = 0xFFFFFF;
void ResetPickCounter();
int32_t GetPickCounter();

// The element whose properties were copied last (TypeId 46: nothing copied).
void SetCopiedElement(int32_t typeId, int32_t instanceNo);
void GetCopiedElement(int32_t& typeId, int32_t& instanceNo);

class CElement : public CChartNode, public IPageOwner {
 public:
  // With a chart, the element takes the chart's next InstanceNo for typeId.
  CElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);
  // Pages still held (a sheet left open) are deleted.
  ~CElement() override;

  // The element level (switches only outside properties-only archives; looks always), then the
  // node level.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Clears TexturePageOn, SizeMovePageOn, LightPageOn and LinePatternPageOn.
  int DisablePages() override;

  // Enables 2D texturing for a texture unless picking or the chart's textures are off, and binds
  // TextureId (0 unbinds).
  virtual void BindTexture(CGLRenderer* renderer);
  // Draws the element's geometry. While the window is picking a Draw must not change the
  // current colour: the element is drawn entirely in its pick colour.
  virtual int Draw(CGLRenderer* renderer);
  virtual void DrawAfter(CGLRenderer* renderer);
  // Adds the pages whose switches are on, in the order Texture, Size - Move, Light,
  // Line patterns, Scene, each filled from the element and adjusted by OnInitPage.
  void AddPropertyPages(CPropertySheet* sheet) override;
  // Takes a page's data back into the element (apply = 1: Apply pressed, redraw at once).
  // Returns 0 or the error code of a page hook.
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  // Deletes every page this element created and forgets it.
  void ReleasePropertyPages() override;
  // Copies the element's name, cut to max - 1 characters.
  void GetName(char* buffer, size_t max) const override;
  virtual void SetTextColor(float r, float g, float b);
  virtual void GetTextColor(float& r, float& g, float& b) const;
  virtual void SetDrawPass(int32_t pass);
  virtual int32_t GetDrawPass() const;
  // Title, notes and legend: flat elements drawn over the rotated 3D scene, never hidden by it.
  virtual bool IsAnnotation() const { return false; }
  // Appends the base items: the name (default, checked), Properties, Switch to size/move (movable
  // elements), Copy, Paste, Print, Save as bitmap, Save as jpeg,
  // Save as PNG, Get another element.
  virtual void BuildContextMenu(CPopupMenu& menu);
  // x, y: the screen point the menu was shown at.
  virtual void OnContextCommand(int command, int x, int y);
  // Appends " - " and InstanceNo to the text in buffer when the chart has made two or more objects
  // of this TypeId; otherwise leaves the buffer as it is.
  virtual void GetInstanceSuffix(char* buffer, size_t max) const;
  // The persisted levels this element shares with other (the deepest common class), through a
  // properties-only archive. 0 when other is no element.
  virtual int SerializeShared(CChartArchive& ar, CElement* other);
  virtual void GetToolTipText(char* buffer, size_t max) const;
  // Compares the element's pick colour with the colour read back (channels 0..1) and keeps the
  // nearer element (the one of the same id, when the pass drew it); resets the pick colour.
  virtual void PickCompare(float r, float g, float b, float& bestDistance, CElement*& best);
  virtual void SetLineColor(float r, float g, float b);
  virtual void GetLineColor(float& r, float& g, float& b) const;
  // Counts the process-wide pick counter up (24 bits, wrapping).
  virtual void NextPickId();
  // PickId := the counter; PickColor := its three bytes, high first.
  virtual void AssignPickColor();
  // A page reports a change that the element may want to reflect in other pages.
  void OnPageChanged(CPropertyPage* page) override;
  virtual void SetLinePattern(int32_t pattern, float width, int32_t factor);
  virtual void GetLinePattern(int32_t& pattern, float& width, int32_t& factor) const;

  // Draws the element inside its parent's rectangles; called by the group's Render for each
  // element in list order. Places the element (scene rectangle only in the chart's flat pass) and
  // draws it when its draw pass is the chart's current pass.
  virtual void DrawElement(const PixelRectangle& parentPixelRect,
                           const SceneRectangle& parentSceneRect);

  // Builds the context menu, shows it at the screen point through the window's host and carries
  // out the chosen command.
  void ShowContextMenu(int x, int y);
  // Runs the property sheet with the element's pages; a positive result redraws the chart.
  void OpenPropertySheet();
  // Pushes the relative rectangle back inside 0..1 (vertically, horizontally) and places the
  // element again when something changed.
  void KeepInsideParent(bool vertical, bool horizontal);
  // The menu ids of the base commands in the menu built last (0: not in that menu).
  int MenuId(ElementMenuCommand command) const { return MenuIds[command]; }

  uint8_t PickColor[3] = {255, 255, 255};  // the pick id's bytes
  int32_t PickId = 0;                      // 0: not drawn in the current pick pass
  float TextColor[3] = {0.0f, 0.0f, 1.0f};
  int32_t DrawPass = 0;  // 0: rotated 3D pass, 1: flat pass
  CPropertyPage* SizeMovePage = nullptr;
  int32_t SizeMovePageOn = 0;
  int32_t SizeMoveOption = 0;
  int32_t MoveParent = 0;
  int32_t LightPageOn = 0;
  CPropertyPage* LightPage = nullptr;
  int32_t LinePattern = 0xFFFF;  // 16-bit stipple
  int32_t LinePatternPageOn = 0;
  CPropertyPage* LinePatternPage = nullptr;
  float LineWidth = 1.0f;
  int32_t LineFactor = 1;
  float LineColor[3] = {0.0f, 0.0f, 0.0f};
  int32_t ScenePageOn = 0;
  CPropertyPage* ScenePage = nullptr;
  int32_t MenuIds[kMenuCommandCount] = {};
  int32_t Movable = 1;

 protected:
  // Makes a new page of type Page the element's page in `slot` (the old one deleted), lets the
  // OnInitPage hook adjust `data`, hands the page its data and adds it to the sheet, when there
  // is one. The page stays the element's even when the sheet refuses it.
  template <class Page, class Data>
  Page* AddOwnPage(CPropertySheet* sheet, CPropertyPage*& slot, Data& data) {
    auto* page = new Page();
    ReplacePage(slot, page);
    OnInitPage(page, &data);
    page->SetData(data);
    AddPageToSheet(sheet, page);
    return page;
  }

 private:
  static void ReplacePage(CPropertyPage*& slot, CPropertyPage* page);
  static void AddPageToSheet(CPropertySheet* sheet, CPropertyPage* page);
  void PasteProperties();
  void SavePicture(ExportFormat format);
};

// Copies text into buffer (capacity max, with terminator); nothing for a null buffer or max 0.
void CopyName(char* buffer, size_t max, const char* text);
// Appends text to the string in buffer, keeping within capacity max.
void AppendName(char* buffer, size_t max, const char* text);
