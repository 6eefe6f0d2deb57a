// Popup menus of the chart code as wx menus. wxMenu::Break does nothing on GTK, so long menus get
// their columns from GTK's own menu grid: an item marked as starting a column begins a new column
// at the top.
#pragma once

#include <memory>
#include <vector>

#include "platform/WindowHost.h"

class wxMenu;
class wxMenuItem;

// Item i of the list gets this id plus i, so that the ids never meet the stock ids of wx.
constexpr int kPopupIdBase = 20000;

// The menu with every item of the list (checked, greyed and default items shown as such).
std::unique_ptr<wxMenu> BuildPopupMenu(const std::vector<MenuItem>& items);

// Where the native menu places an item: column and row of its grid cell. False for an item that
// is not in a grid (the menu has one column).
bool PopupMenuCell(const wxMenuItem& item, int& column, int& row);
