// Menu and accelerator table 109 of the main window, as data: the toolkit backend builds the menu
// bar and the accelerators from these tables.
#pragma once

#include "app/CommandIds.h"

// The kinds work like brackets: a Popup opens a level and the next unmatched EndPopup closes it,
// so "&New ..." can sit inside "&File". A missing or extra EndPopup would shift each later entry
// to the wrong level.
enum class MenuEntryKind { Item, Separator, Popup, EndPopup };

struct MenuResourceEntry {
  MenuEntryKind Kind;
  int Id;  // command of an item; 0 for the rest
  // Null for Separator and EndPopup, so Kind has to be looked at before the text is read. '&'
  // marks the menu key of the letter after it.
  const char* Text;
};

// Popups open a nested list that an EndPopup closes. The recent templates go in front of "E&xit".
inline constexpr MenuResourceEntry kMainMenu[] = {
    {MenuEntryKind::Popup, 0, "&File"},
    {MenuEntryKind::Popup, 0, "&New ..."},
    {MenuEntryKind::Item, kCmdNewBar, "&Bar Chart"},
    {MenuEntryKind::Item, kCmdNewStackedBar, "S&tacked Bar Chart"},
    {MenuEntryKind::Item, kCmdNewPie, "&Pie Chart"},
    {MenuEntryKind::Item, kCmdNewSpherePie, "Sp&here Pie Chart"},
    {MenuEntryKind::Item, kCmdNewStock, "&Stock Chart"},
    {MenuEntryKind::Item, kCmdNewPoint, "P&oint Chart"},
    {MenuEntryKind::Item, kCmdNewBubble, "B&ubble Chart"},
    {MenuEntryKind::Item, kCmdNewLine, "&Line Chart"},
    {MenuEntryKind::Item, kCmdNewArea, "&Area Chart"},
    {MenuEntryKind::Item, kCmdNewScattered, "S&cattered Chart"},
    {MenuEntryKind::Item, kCmdNewSurface, "Su&rface Chart"},
    {MenuEntryKind::EndPopup, 0, nullptr},
    {MenuEntryKind::Item, kCmdOpen, "&Open ..."},
    {MenuEntryKind::Item, kCmdSave, "&Save"},
    {MenuEntryKind::Item, kCmdSaveAs, "Save &As ..."},
    {MenuEntryKind::Separator, 0, nullptr},
    {MenuEntryKind::Item, kCmdExit, "E&xit"},
    {MenuEntryKind::EndPopup, 0, nullptr},
    {MenuEntryKind::Popup, 0, "&Edit"},
    {MenuEntryKind::Item, kCmdUndo, "&Undo"},
    {MenuEntryKind::Item, kCmdRedo, "&Redo"},
    {MenuEntryKind::EndPopup, 0, nullptr},
    {MenuEntryKind::Popup, 0, "&Data"},
    {MenuEntryKind::Item, kCmdAddDataElement, "&Add Data Element"},
    {MenuEntryKind::Item, kCmdAdd3DataElements, "Add 3 Data &Elements"},
    {MenuEntryKind::Item, kCmdDeleteDataElement, "&Delete Data Element"},
    {MenuEntryKind::Item, kCmdDelete3DataElements, "Dele&te 3 Data Elements"},
    {MenuEntryKind::Separator, 0, nullptr},
    {MenuEntryKind::Item, kCmdAddSeries, "Add &Series"},
    {MenuEntryKind::Item, kCmdDeleteSeries, "Delete Se&ries"},
    {MenuEntryKind::Separator, 0, nullptr},
    {MenuEntryKind::Item, kCmdIncrementStacked, "Increment Stacked &Number"},
    {MenuEntryKind::Item, kCmdDecrementStacked, "Decrement Stacked N&umber"},
    {MenuEntryKind::Separator, 0, nullptr},
    {MenuEntryKind::Item, kCmdImportData, "&Import Data..."},
    {MenuEntryKind::Item, kCmdExportData, "E&xport Data..."},
    {MenuEntryKind::EndPopup, 0, nullptr},
    {MenuEntryKind::Popup, 0, "&Window"},
    {MenuEntryKind::Item, kCmdChartSize, "&Chart Size"},
    {MenuEntryKind::Item, kCmdResetView, "&Reset View"},
    {MenuEntryKind::EndPopup, 0, nullptr},
    {MenuEntryKind::Popup, 0, "&Help"},
    {MenuEntryKind::Item, kCmdHelp, "&Help"},
    {MenuEntryKind::Item, kCmdAbout, "&About ..."},
    {MenuEntryKind::EndPopup, 0, nullptr},
};

// Accelerators: key is a character or a function key number (kAccelF1 = F1).
constexpr int kAccelAlt = 1;
// The modifiers are separate bits and combine with '|': Ctrl and Shift together are 6.
constexpr int kAccelCtrl = 2;
constexpr int kAccelShift = 4;
// The value equals the character code of a small 'p', and Key has no flag that tells the two
// apart. Letters in the table are therefore capitals; a 'p' entry would be the same key as F1.
constexpr int kAccelF1 = 0x70;

struct AcceleratorResourceEntry {
  int Modifiers;
  int Key;
  int Command;
};

// Ctrl+Z and Ctrl+Shift+Z lead to different commands, so a lookup has to compare the whole
// modifier set; testing the Ctrl bit alone would find undo for both. Redo and About have two keys
// each, so a command does not identify a single row.
inline constexpr AcceleratorResourceEntry kMainAccelerators[] = {
    {kAccelAlt, '/', kCmdAbout},
    {kAccelAlt, '?', kCmdAbout},
    {0, kAccelF1, kCmdHelp},
    {kAccelCtrl, 'Z', kCmdUndo},
    {kAccelCtrl, 'Y', kCmdRedo},
    {kAccelCtrl | kAccelShift, 'Z', kCmdRedo},
    {kAccelCtrl, '0', kCmdResetView},
};
