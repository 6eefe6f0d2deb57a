// What a data source needs of the chart window's texture table to store its texture numbers by
// picture file name and to turn loaded names back into numbers. The chart layer supplies it.
#pragma once

#include <cstddef>

class ITextureReferences {
 public:
  virtual ~ITextureReferences() = default;
  // Copies the picture file name of a texture number; false (and "") when the number is unknown.
  virtual bool GetTextureName(int texture, char* buffer, size_t capacity) const = 0;
  // Takes one reference on the named picture: its texture number, or 0 when it cannot be had.
  virtual int AcquireTexture(const char* name) = 0;
  // Gives back one reference taken by AcquireTexture.
  virtual void ReleaseTexture(int texture) = 0;
};
