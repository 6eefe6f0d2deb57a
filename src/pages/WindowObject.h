// Root of the property-sheet layer: a sheet or page with a window, reached from its window through
// one process-wide registry, and the handlers that the window's events are routed to.
#pragma once

#include <cstdint>

class IDialogHost;

class CWindowObject {
 public:
  CWindowObject();  // enters the object in the registry, newest first
  virtual ~CWindowObject();  // removes it
  CWindowObject(const CWindowObject&) = delete;
  CWindowObject& operator=(const CWindowObject&) = delete;

  bool IsInitialised() const { return Initialised != 0; }
  bool IsModified() const { return Modified != 0; }
  // The page's dialog; null until its controls were filled for the first time.
  IDialogHost* GetWindow() const { return Window; }
  // For dialog hosts: the dialog the object's controls live in (null once it closed), and whether
  // the first filling of the controls (OnInitDialog) is over.
  void BindWindow(IDialogHost* window) { Window = window; }
  void SetInitialised(bool done) { Initialised = done ? 1 : 0; }

  // Handlers; the defaults do nothing. A dialog host routes its events to them.
  virtual void OnHelpButton() {}
  // The page is about to be left (another tab, OK, Apply): validate and collect the controls.
  // False keeps the page active and applies nothing.
  virtual bool OnKillActive() { return true; }
  virtual void OnSetCursor() {}
  virtual void OnTimer(int /*timerId*/) {}
  virtual void OnEditUpdate(int /*controlId*/) {}
  virtual void OnSetActive() {}
  // A modified page is applied; closing is 1 when the sheet closes with OK. 0 or an error code.
  virtual int OnApply(int /*closing*/) { return 0; }
  virtual void OnHelp(uint32_t /*helpContext*/) {}
  virtual void OnEditChange(int /*controlId*/) {}
  virtual void OnLButtonDown(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnLButtonUp(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnMouseMove(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnPaint() {}
  virtual void OnSelChange(int /*controlId*/) {}
  virtual void OnCommand(int /*controlId*/) {}
  // The controls are filled from the data block; runs once, when the page is first shown.
  virtual void OnInitDialog() {}
  // A key pressed on a control the page asked to see keys of (arrow buttons).
  virtual void OnControlKey(int /*controlId*/, int /*virtualKey*/) {}

 protected:
  int Initialised = 0;
  int Modified = 0;
  IDialogHost* Window = nullptr;

 private:
  friend CWindowObject* FindWindowObject(const IDialogHost* window);
  CWindowObject* NextInRegistry = nullptr;
};

// The newest live object whose window is `window`; null for a null window or none.
CWindowObject* FindWindowObject(const IDialogHost* window);
// Live objects in the registry.
int WindowObjectCount();
