/*
 * Builds the item list, with NextItem handing out ids and column breaks for text items and
 * separators alike.
 */
#include "core/PopupMenu.h"

#include <cstring>

MenuItem& CPopupMenu::NextItem() {
  MenuItem& item = ItemList.emplace_back();
  // Tested before the counter moves on: with 25 items present, id 26 starts a column.
  item.ColumnBreak = ItemCounter > 0 && ItemCounter % kColumnLength == 0;
  item.Id = ++ItemCounter;
  return item;
}

int CPopupMenu::AppendMenuItem(const char* text, uint32_t state, uintptr_t itemData) {
  MenuItem& item = NextItem();
  if (text != nullptr) item.Text.assign(text, strnlen(text, kMenuTextMax));
  item.State = state;
  item.ItemData = itemData;
  return item.Id;
}

int CPopupMenu::AppendSeparator() {
  MenuItem& item = NextItem();
  const int id = item.Id;
  item.Separator = true;
  // FindItem rejects 0, so the returned id finds nothing.
  item.Id = 0;
  return id;
}

void CPopupMenu::Reset() {
  ItemList.clear();
  ItemCounter = 0;
}

const MenuItem* CPopupMenu::FindItem(int id) const {
  if (id <= 0) return nullptr;
  for (const MenuItem& item : ItemList)
    if (item.Id == id) return &item;
  return nullptr;
}
