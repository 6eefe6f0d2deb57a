// The editor: one main window with the chart of the current template.
#include "app/HeapSettings.h"
#include "platform/EditorEntry.h"

// Sanitizer builds: GTK, GLib and fontconfig keep their caches until the process ends (fontconfig
// is deliberately never finalised, as GTK shares it), and so do the GL driver's threads.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libatspi\nleak:libdbus\nleak:libEGL_mesa\nleak:libgallium\n"
         "leak:swrast_dri\nleak:libLLVM\nleak:libglapi\nleak:libGLX\nleak:libGLdispatch\n";
}

int main(int argc, char** argv) {
  TuneHeapForDrawing();
  return RunEditor(argc, argv);
}
