/*
 * Turns format names and file extensions into a picture format and sends a chart picture to a file
 * or a stream. Both lookups end in the same lower-cased table search. A path is exported to
 * directly, while "-" goes through a temporary file that is copied to the stream and then removed.
 * Either way a failure comes back as false with a message.
 */
#include "app/PictureOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "base/Errors.h"
#include "chart/ImageExport.h"

namespace {

struct FormatName {
  const char* Name;
  PictureFormat Format;
};

constexpr FormatName kFormats[] = {
    {"bmp", PictureFormat::Bmp}, {"jpg", PictureFormat::Jpeg}, {"jpeg", PictureFormat::Jpeg}};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int Export(CChartWindow& window, const std::string& path, PictureFormat format, int width,
           int height, int quality, COffscreenSurface* shared) {
  const bool jpeg = format == PictureFormat::Jpeg;
  // The exporter takes loss instead of quality: quality 100 gives loss 0, quality 85 gives 15.
  const int loss = 100 - quality;
  if (shared == nullptr) return ExportImage(window, path.c_str(), width, height, jpeg, loss);
  return ExportImageOn(*shared, window, path.c_str(), width, height, jpeg, loss);
}

// The picture through a temporary file (the codecs write files) onto the stream.
bool WriteToStream(CChartWindow& window, PictureFormat format, int width, int height, int quality,
                   COffscreenSurface* shared, std::ostream& out, std::string& message) {
  const char* directory = std::getenv("TMPDIR");
  std::string name = std::string(directory != nullptr && *directory ? directory : "/tmp") +
                     "/velmar-picture-XXXXXX";
  // mkstemp replaces the X's in place and creates the file, so name holds the real path from here
  // on.
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    message = "no temporary file for the picture: " + std::string(std::strerror(errno));
    return false;
  }
  // Only the name is needed: the export takes a path and the copy below opens the file anew.
  close(descriptor);
  bool done = false;
  const int code = Export(window, name, format, width, height, quality, shared);
  if (code != ERR_SUCCESS) {
    message = GetErrorString(code);
  } else if (FILE* file = std::fopen(name.c_str(), "rb")) {
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      out.write(buffer, static_cast<std::streamsize>(got));
    // Flushed before the test below, so a write error held back by buffering still counts as a
    // failure.
    out.flush();
    done = !std::ferror(file) && out.good();
    std::fclose(file);
    if (!done) message = "the picture could not be written to standard output";
  } else {
    message = "the picture could not be read back";
  }
  // Reached on success and failure alike once the file exists.
  std::remove(name.c_str());
  return done;
}

}  // namespace

bool PictureFormatFromName(const std::string& name, PictureFormat& format) {
  const std::string lower = Lower(name);
  for (const FormatName& entry : kFormats) {
    if (lower == entry.Name) {
      format = entry.Format;
      return true;
    }
  }
  return false;
}

bool PictureFormatFromPath(const std::string& path, PictureFormat& format) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "/a.b/chart" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return PictureFormatFromName(path.substr(dot + 1), format);
}

// Written out by hand, so it must follow kFormats.
const char* PictureFormatNames() { return "bmp, jpg or jpeg"; }

bool WritePicture(CChartWindow& window, const std::string& path, PictureFormat format, int width,
                  int height, int quality, COffscreenSurface* shared, std::ostream& out,
                  std::string& message) {
  if (path == "-") return WriteToStream(window, format, width, height, quality, shared, out, message);
  const int code = Export(window, path, format, width, height, quality, shared);
  if (code == ERR_SUCCESS) return true;
  message = path + ": " + GetErrorString(code);
  return false;
}
