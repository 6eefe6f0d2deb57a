// A property page shown in a headless dialog, the way a sheet shows it: the controls are made
// from the page's template, the page is bound to them and fills them (OnInitDialog), then counts
// as initialised. Tests act on Host as the person would and read the page's data afterwards.
#pragma once

#include <gtest/gtest.h>

#include "pages/PropertyPage.h"
#include "platform/headless/HeadlessDialogHost.h"

template <class Page>
struct ShownPage {
  Page& Shown;
  CHeadlessDialogHost Host;

  // fontScale: how much larger than the classic page font the host lays the page out.
  explicit ShownPage(Page& page, double fontScale = 1.0)
      : Shown(page), Host(*page.PageDialogTemplate(), page, fontScale) {
    page.BindWindow(&Host);
    page.OnInitDialog();
    page.SetInitialised(true);
    Host.PaintIfInvalid();
  }
  ~ShownPage() {
    // A page addresses only controls its own template has.
    EXPECT_TRUE(Host.UnknownIds().empty())
        << "first unknown control id: " << *Host.UnknownIds().begin();
    Shown.BindWindow(nullptr);
    Shown.SetInitialised(false);
  }
  ShownPage(const ShownPage&) = delete;
  ShownPage& operator=(const ShownPage&) = delete;
};
