// Root of the property-sheet layer: a sheet or page with a window, reached from its window through
// one process-wide registry, and the handlers that the window's events are routed to.
#pragma once

#include <cstdint>

#include "platform/DialogHost.h"

class CWindowObject : public IDialogHandler {
 public:
  CWindowObject();  // enters the object in the registry, newest first
  virtual ~CWindowObject();  // removes it
  CWindowObject(const CWindowObject&) = delete;
  CWindowObject& operator=(const CWindowObject&) = delete;

  bool IsModified() const { return Modified != 0; }

  // IDialogHandler: the handlers a dialog host routes the window's events to.
  IDialogHost* GetWindow() const override { return Window; }
  void BindWindow(IDialogHost* window) override { Window = window; }
  bool IsInitialised() const override { return Initialised != 0; }
  void SetInitialised(bool done) override { Initialised = done ? 1 : 0; }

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
