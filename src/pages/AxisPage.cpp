#include "pages/AxisPage.h"

CAxisPage::CAxisPage(const char* title) : CPropertyPage(kAxisPageTemplate, title) {}
