#include "platform/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/LogFont.h"

namespace {

// A font's English family names, or its first one when none is marked English (localised names
// of the same family are not offered twice).
void AddFamilies(FcPattern* font, std::set<std::string>& names) {
  std::vector<std::string> english;
  std::string first;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    const std::string name = reinterpret_cast<const char*>(family);
    if (i == 0) first = name;
    FcChar8* lang = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(lang), "en") == 0)
      english.push_back(name);
  }
  if (english.empty() && !first.empty()) english.push_back(first);
  for (const std::string& name : english)
    if (!name.empty() && name.size() < static_cast<size_t>(kLogFontFaceSize)) names.insert(name);
}

// Whether the font has every basic Latin letter: symbol fonts (math, dingbats) cannot show text.
bool CoversLatinLetters(FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr)
    return false;
  for (FcChar32 letter = 'A'; letter <= 'Z'; ++letter)
    if (!FcCharSetHasChar(charset, letter) || !FcCharSetHasChar(charset, letter + ('a' - 'A')))
      return false;
  return true;
}

}  // namespace

std::vector<std::string> TrueTypeFontFamilies() {
  // A configuration of our own, never the process default, which a toolkit may share.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return {};
  std::set<std::string> names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, FC_CHARSET, nullptr);
  if (pattern != nullptr && objects != nullptr) {
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
      for (int i = 0; i < fonts->nfont; ++i)
        if (CoversLatinLetters(fonts->fonts[i])) AddFamilies(fonts->fonts[i], names);
      FcFontSetDestroy(fonts);
    }
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return {names.begin(), names.end()};
}

bool HasTrueTypeStandIn(const char* face, const std::vector<std::string>& families) {
  if (face == nullptr || *face == '\0' || families.empty()) return false;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return false;
  bool found = false;
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    // The firm aliases come right after the name itself; the first weak one starts the fallbacks.
    for (int i = 1; !found && FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) ==
                                  FcResultMatch;
         ++i) {
      if (binding == FcValueBindingWeak) break;
      if (value.type != FcTypeString) continue;
      const char* name = reinterpret_cast<const char*>(value.u.s);
      for (const std::string& family : families)
        if (family == name) found = true;
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}
