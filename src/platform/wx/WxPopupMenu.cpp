/*
 * Turns a list of menu items into a wx menu in two passes. The first appends one entry for each
 * item, separators included, so that entry and item share an index; the second, needed only when a
 * column break was seen, walks both in step and gives each entry a grid cell. PopupMenuCell reads
 * such a cell back from GTK.
 */
#include "platform/wx/WxPopupMenu.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include "platform/wx/WxText.h"

std::unique_ptr<wxMenu> BuildPopupMenu(const std::vector<MenuItem>& items) {
  auto menu = std::make_unique<wxMenu>();
  bool columns = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // A break on the first item is ignored, since the first column starts there anyway.
    columns = columns || (item.ColumnBreak && i > 0);
    if (item.Separator) {
      menu->AppendSeparator();
      continue;
    }
    // The number is the position in the list, so separators use one up too: the item after a
    // separator at index 1 gets 20002.
    const int id = kPopupIdBase + static_cast<int>(i);
    const wxString text = FromCodePage(item.Text);
    const bool checked = (item.State & MFS_CHECKED) == MFS_CHECKED;
    wxMenuItem* entry = checked ? menu->AppendCheckItem(id, text) : menu->Append(id, text);
    if (checked) entry->Check(true);
    if ((item.State & MFS_GRAYED) != 0) entry->Enable(false);
    if ((item.State & MFS_DEFAULT) == MFS_DEFAULT) {
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(entry->GetMenuItem()));
      if (label != nullptr && GTK_IS_LABEL(label)) {
        PangoAttrList* bold = pango_attr_list_new();
        pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        gtk_label_set_attributes(GTK_LABEL(label), bold);
        pango_attr_list_unref(bold);
      }
    }
  }
  if (!columns) return menu;

  // Once one item is attached the menu is a grid: every item gets its cell, separators included
  // (an unattached item would span all columns).
  GtkMenu* native = GTK_MENU(menu->m_menu);
  guint column = 0, row = 0;
  const wxMenuItemList& entries = menu->GetMenuItems();
  size_t index = 0;
  for (const wxMenuItem* entry : entries) {
    // With five items and a break at index 3, the cells (column, row) are 0,0 0,1 0,2 1,0 and 1,1.
    if (index < items.size() && items[index].ColumnBreak && index > 0) {
      ++column;
      row = 0;
    }
    gtk_menu_attach(native, entry->GetMenuItem(), column, column + 1, row, row + 1);
    ++row;
    ++index;
  }
  return menu;
}

bool PopupMenuCell(const wxMenuItem& item, int& column, int& row) {
  // Both stay -1 whenever the answer is false.
  column = row = -1;
  GtkWidget* widget = item.GetMenuItem();
  GtkWidget* parent = widget != nullptr ? gtk_widget_get_parent(widget) : nullptr;
  if (parent == nullptr || !GTK_IS_MENU(parent)) return false;
  gint left = -1, top = -1;
  gtk_container_child_get(GTK_CONTAINER(parent), widget, "left-attach", &left, "top-attach", &top,
                          nullptr);
  if (left < 0 || top < 0) return false;
  column = left;
  row = top;
  return true;
}
