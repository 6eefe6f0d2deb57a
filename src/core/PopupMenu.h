// A popup menu being built: the items in order and the item counter that hands out their ids.
// Ids count 1, 2, ... in the order items (separators included) are appended; the item appended
// while the counter is a positive multiple of 25 starts a new column, so long menus fold into
// columns of 25.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WindowHost.h"

// Longest text of a menu item, terminator excluded.
constexpr size_t kMenuTextMax = 255;

class CPopupMenu {
 public:
  static constexpr int kColumnLength = 25;

  // Appends a text item (cut to kMenuTextMax characters) and returns its id.
  int AppendMenuItem(const char* text, uint32_t state = MFS_ENABLED, uintptr_t itemData = 0);
  // A separator takes an id like any item; the returned id is never a command.
  int AppendSeparator();
  // Forgets the items and sets the counter back to 0.
  void Reset();

  const std::vector<MenuItem>& Items() const { return ItemList; }
  // The item with this id, or null.
  const MenuItem* FindItem(int id) const;
  int Counter() const { return ItemCounter; }

 private:
  MenuItem& NextItem();

  std::vector<MenuItem> ItemList;
  int ItemCounter = 0;
};
