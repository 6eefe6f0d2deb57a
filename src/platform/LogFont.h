// A font request shaped like the classic 60-byte logical-font block that templates persist.
#pragma once

#include <cstdint>

constexpr int kLogFontFaceSize = 32;  // face name buffer, terminator included
constexpr int kLogFontBytes = 60;     // size of the persisted block

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

struct LogFont {
  int32_t Height = 0;  // < 0: character (em) height in pixels; > 0: cell height; 0: default size
  int32_t Width = 0;
  int32_t Escapement = 0;
  int32_t Orientation = 0;
  int32_t Weight = FW_NORMAL;
  uint8_t Italic = 0;
  uint8_t Underline = 0;
  uint8_t StrikeOut = 0;
  uint8_t CharSet = 0;
  uint8_t OutPrecision = 0;
  uint8_t ClipPrecision = 0;
  uint8_t Quality = 0;
  uint8_t PitchAndFamily = 0;
  char FaceName[kLogFontFaceSize] = {};

  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Field-by-field little-endian image of the block (never a struct dump).
void LogFontToBytes(const LogFont& font, uint8_t out[kLogFontBytes]);
void LogFontFromBytes(const uint8_t in[kLogFontBytes], LogFont& font);
// Copies name into FaceName, cut to 31 characters.
void SetFaceName(LogFont& font, const char* name);
