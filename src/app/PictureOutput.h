// The picture formats of the command-line renderer and where a picture goes: a file, or standard
// output for "-". The one place that knows the formats: a new one is added here.
#pragma once

#include <iosfwd>
#include <string>

class CChartWindow;
class COffscreenSurface;

enum class PictureFormat { Bmp, Jpeg };

// A format name as --format takes it ("bmp", "jpg", "jpeg"; any case); false for another.
bool PictureFormatFromName(const std::string& name, PictureFormat& format);
// The format of a file name's extension (.bmp, .jpg, .jpeg); false for another.
bool PictureFormatFromPath(const std::string& path, PictureFormat& format);
// "bmp, jpg or jpeg", for messages.
const char* PictureFormatNames();

// Draws the window's charts at width x height and writes the picture (JPEG at quality 0..100) to
// path, or to out when path is "-". shared: a surface kept for many pictures, or null for one of
// the pass's own. False with the reason in message.
bool WritePicture(CChartWindow& window, const std::string& path, PictureFormat format, int width,
                  int height, int quality, COffscreenSurface* shared, std::ostream& out,
                  std::string& message);
