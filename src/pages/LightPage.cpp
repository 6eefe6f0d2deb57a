#include "pages/LightPage.h"

CLightPage::CLightPage(const char* title) : CPropertyPage(kLightPageTemplate, title) {}
