/*
 * Converts a LogFont to and from its stored block: five 32-bit integers, eight single bytes and
 * the face name, 20 + 8 + 32 = 60 bytes. Writer and reader each walk one pointer through the
 * block, so their field order must stay identical.
 */
#include "platform/LogFont.h"

#include <cstring>

namespace {

// Shifting the unsigned value makes the bytes independent of the host's byte order: -12 becomes F4
// FF FF FF. Moves p past the four bytes.
void PutInt(uint8_t*& p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt(const uint8_t*& p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(*p++) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

void LogFontToBytes(const LogFont& font, uint8_t out[kLogFontBytes]) {
  uint8_t* p = out;
  PutInt(p, font.Height);
  PutInt(p, font.Width);
  PutInt(p, font.Escapement);
  PutInt(p, font.Orientation);
  PutInt(p, font.Weight);
  const uint8_t bytes[8] = {font.Italic,       font.Underline,     font.StrikeOut, font.CharSet,
                            font.OutPrecision, font.ClipPrecision, font.Quality,   font.PitchAndFamily};
  std::memcpy(p, bytes, 8);
  p += 8;
  std::memcpy(p, font.FaceName, kLogFontFaceSize);
}

void LogFontFromBytes(const uint8_t in[kLogFontBytes], LogFont& font) {
  const uint8_t* p = in;
  font.Height = GetInt(p);
  font.Width = GetInt(p);
  font.Escapement = GetInt(p);
  font.Orientation = GetInt(p);
  font.Weight = GetInt(p);
  font.Italic = p[0];
  font.Underline = p[1];
  font.StrikeOut = p[2];
  font.CharSet = p[3];
  font.OutPrecision = p[4];
  font.ClipPrecision = p[5];
  font.Quality = p[6];
  font.PitchAndFamily = p[7];
  p += 8;
  std::memcpy(font.FaceName, p, kLogFontFaceSize);
  font.FaceName[kLogFontFaceSize - 1] = '\0';  // a stored name may lack its terminator
}

// Clearing the whole buffer first terminates a cut name and leaves no old characters behind, which
// would otherwise affect comparison and the stored bytes. Null gives an empty name.
void SetFaceName(LogFont& font, const char* name) {
  std::memset(font.FaceName, 0, kLogFontFaceSize);
  if (!name) return;
  std::size_t n = std::strlen(name);
  if (n > kLogFontFaceSize - 1) n = kLogFontFaceSize - 1;
  std::memcpy(font.FaceName, name, n);
}
