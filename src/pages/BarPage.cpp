#include "pages/BarPage.h"

CBarPage::CBarPage(const char* title) : CPropertyPage(kBarPageTemplate, title) {}
