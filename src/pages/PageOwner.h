// The element a property sheet edits, as the sheet and its pages need it. The element base
// implements it; the pages never see more of the element than this.
#pragma once

#include <cstddef>

class CPropertyPage;
class CPropertySheet;

class IPageOwner {
 public:
  // Takes the data block of one of the owner's pages. apply is 1 when the person pressed Apply or
  // a page acts at once (take the data and redraw now), 0 when the sheet closes with OK (the chart
  // is redrawn after the sheet closed). 0, or an error code: the sheet then keeps that page shown
  // and stays open.
  virtual int ApplyPropertyPage(CPropertyPage* page, int apply) = 0;
  // A page changed a choice the owner must see before the page is applied (texture mode, auto
  // size).
  virtual void OnPageChanged(CPropertyPage* /*page*/) {}
  // Creates the owner's pages, fills their data blocks and adds them to the sheet.
  virtual void AddPropertyPages(CPropertySheet* sheet) = 0;
  // Deletes the pages made by AddPropertyPages; called after the sheet closed.
  virtual void ReleasePropertyPages() = 0;
  // The sheet's caption, cut to max - 1 characters.
  virtual void GetName(char* buffer, size_t max) const = 0;

 protected:
  ~IPageOwner() = default;
};
