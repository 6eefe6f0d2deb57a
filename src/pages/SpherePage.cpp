#include "pages/SpherePage.h"

CSpherePage::CSpherePage(const char* title) : CPropertyPage(kSpherePageTemplate, title) {}
