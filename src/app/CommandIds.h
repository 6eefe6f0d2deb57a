// Command numbers of the main window: menu 109, its accelerators and the application's own
// messages.
#pragma once

// File > New ...
constexpr int kCmdNewBar = 32782;
constexpr int kCmdNewStackedBar = 32784;
constexpr int kCmdNewPie = 32783;
constexpr int kCmdNewSpherePie = 32785;
constexpr int kCmdNewStock = 32786;
constexpr int kCmdNewPoint = 32787;
constexpr int kCmdNewBubble = 32789;
constexpr int kCmdNewLine = 32790;
constexpr int kCmdNewArea = 32791;
constexpr int kCmdNewScattered = 32788;
constexpr int kCmdNewSurface = 32792;
// A new default chart of the current type (posted by the New commands).
constexpr int kCmdNewDefaultChart = 32771;

// File
constexpr int kCmdOpen = 32772;
constexpr int kCmdSave = 32773;
constexpr int kCmdSaveAs = 32774;
constexpr int kCmdExit = 105;
// Loads the current file into a new chart window (after Open or a recent file).
constexpr int kCmdLoadCurrentFile = 1126;
// Recent templates 0..3.
constexpr int kCmdRecentFirst = 33000;
constexpr int kCmdRecentLast = 33003;

// Edit
constexpr int kCmdUndo = 33100;
constexpr int kCmdRedo = 33101;

// Data
constexpr int kCmdAddDataElement = 32775;
constexpr int kCmdAdd3DataElements = 32777;
constexpr int kCmdDeleteDataElement = 32776;
constexpr int kCmdDelete3DataElements = 32778;
constexpr int kCmdAddSeries = 32780;
constexpr int kCmdDeleteSeries = 32781;
constexpr int kCmdIncrementStacked = 32794;
constexpr int kCmdDecrementStacked = 32795;
// The current chart takes the data of a CSV file / its data is written to one.
constexpr int kCmdImportData = 32796;
constexpr int kCmdExportData = 32797;

// Window
constexpr int kCmdChartSize = 32793;
constexpr int kCmdResetView = 33102;

// Help
constexpr int kCmdHelp = 32779;
constexpr int kCmdAbout = 104;

// Messages the main window sends itself.
constexpr int kMsgQuerySave = 1124;
constexpr int kMsgUpdateTitle = 1125;

// Menu and accelerator table number.
constexpr int kMainMenuId = 109;
