// The installed font families a font page offers.
#pragma once

#include <string>
#include <vector>

// Names of the families that have at least one TrueType font with every basic Latin letter (no
// symbol fonts), each once, in no particular order.
// Names longer than a face name can hold (31 characters) are left out: they could not be stored.
// Empty when fontconfig cannot be loaded.
std::vector<std::string> TrueTypeFontFamilies();

// True when fontconfig stands one of `families` in for `face` by a firm alias (a metric-compatible
// substitute such as Liberation Sans for Arial), so text in that face is drawn in an installed
// font. A family the system merely falls back to for an unknown name does not count.
bool HasTrueTypeStandIn(const char* face, const std::vector<std::string>& families);
