// Reading Windows bitmap files into RGB pictures (rows bottom first, no padding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/RgbImage.h"

// Largest width or height accepted.
constexpr int kMaxBmpSide = 16384;

enum class BmpDecodeError { None, OutOfMemory, Conversion, UnknownFormat };

// The most bytes the headers and colour table can take (file header, info header, bit fields,
// 256 entries): what is read of a file before its header is checked.
constexpr size_t kMaxBmpHeaderBytes = 14 + 40 + 12 + 256 * 4;

struct BmpReadResult {
  bool Opened = false;  // false: the file could not be read at all
  BmpDecodeError Error = BmpDecodeError::None;
};

// Decodes a bitmap held in memory: with or without the 14-byte "BM" file header, a 12-byte core or
// 40-byte info header, 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed, RLE8, RLE4 or bit
// fields, rows stored bottom-up or top-down. Never reads outside data[0, size).
std::unique_ptr<RgbImage> DecodeBmp(const uint8_t* data, size_t size, BmpDecodeError& error);

// Reads a bitmap file: its headers first, checked against the file's size (the declared picture
// must fit into what the file can hold) before the pixel data is read or the picture allocated;
// then only the bytes the picture uses. Null on failure, with the reason in result.
std::unique_ptr<RgbImage> ReadBmpFile(const char* path, BmpReadResult& result);

// Reads the file and decodes it (ReadBmpFile). Failures are shown in a message box titled "Error" on the focus
// host and give null.
std::unique_ptr<RgbImage> LoadBmpAsRgb(const char* path);

// Loads a texture picture by name, relative to `directory` (the current directory when empty; an
// absolute name ignores it). The file is looked up with the case of each path component ignored;
// a name whose file part begins with '.' counts as missing. A missing file records error 35 with
// "Texture <name> not found." and gives null.
std::unique_ptr<RgbImage> LoadTextureFile(const char* name, const std::string& directory = "");
