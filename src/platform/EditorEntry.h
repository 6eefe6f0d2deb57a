// Entry of the editor: runs the application and its main window until it closes. Implemented by
// the windowing backend (platform/wx).
#pragma once

// Returns the process exit code.
int RunEditor(int argc, char** argv);
