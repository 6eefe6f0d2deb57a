/*
 * Turns an RGB picture into a PNG in memory and then puts it on disk. SavePngFile calls EncodePng,
 * which checks the picture's dimensions and packs what is needed into an EncodeJob; Encode drives
 * libpng, whose output grows the caller's vector through AppendBytes. A library error jumps back
 * into Encode and leaves its text in the job. The disk is touched only after encoding has
 * succeeded.
 */
#include "render/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "base/Errors.h"
#include "render/BmpWriter.h"

namespace {

// libpng reports errors through a handler that must not return: it jumps back into Encode, whose
// locals are plain C data, so nothing skipped by the jump needs destroying. The message is kept
// for the caller.
struct PngErrorState {
  // Longer messages are cut to 255 characters; an empty text means that libpng gave no reason.
  char Text[256];
};

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->Text, sizeof state->Text, "%s", message != nullptr ? message : "PNG error.");
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Appends written bytes to the caller's buffer. A failed allocation becomes a library error.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    file->insert(file->end(), data, data + size);
  } catch (...) {
    grown = false;
  }
  // Raised outside the catch block, because png_error jumps away and a jump out of a handler would
  // skip the end of the exception's handling.
  if (!grown) png_error(png, "There is not enough memory for the PNG picture.");
}

// Without a flush function libpng would use its default one, which treats the vector's pointer as
// a FILE.
void FlushNothing(png_structp) {}

struct EncodeJob {
  const uint8_t* Pixels;  // RGB, bottom row first, no padding
  int Width;
  int Height;
  int DotsPerInch;
  std::vector<uint8_t>* File;
  PngErrorState Errors;
};

bool Encode(EncodeJob* job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job->Errors, JumpOnError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Both structs exist by now and their pointers do not change below, so this branch can still
  // free them after a jump.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job->File, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job->Width), static_cast<png_uint_32>(job->Height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (job->DotsPerInch > 0) {
    const png_uint_32 perMetre = PixelsPerMetre(job->DotsPerInch);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(job->Width) * 3;
  for (int fromTop = 0; fromTop < job->Height; ++fromTop) {
    // PNG rows run from the top down: with Height 3, rows 2, 1 and 0 are sent in turn.
    const size_t fromBottom = static_cast<size_t>(job->Height - 1 - fromTop);
    png_write_row(png, job->Pixels + fromBottom * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Adding 127, half of 254, rounds to the nearest: 72 dpi is 2834.6 and gives 2835.
uint32_t PixelsPerMetre(int dotsPerInch) {
  if (dotsPerInch <= 0) return 0;
  // One inch is 0.0254 m.
  return static_cast<uint32_t>((static_cast<uint64_t>(dotsPerInch) * 10000 + 127) / 254);
}

bool EncodePng(const RgbImage& picture, int dotsPerInch, std::vector<uint8_t>& file,
               std::string& error) {
  file.clear();
  error.clear();
  // The byte count must match exactly, since Encode works out row addresses from Width and Height
  // alone. The product is taken in size_t, as it can exceed an int.
  if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > kPngMaxSide ||
      picture.Height > kPngMaxSide ||
      picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) {
    error = "Invalid picture.";
    return false;
  }
  EncodeJob job{};
  job.Pixels = picture.Pixels.data();
  job.Width = picture.Width;
  job.Height = picture.Height;
  job.DotsPerInch = dotsPerInch;
  job.File = &file;
  if (Encode(&job)) return true;
  // Drops the part of the file appended before the error.
  file.clear();
  error = job.Errors.Text[0] != '\0' ? job.Errors.Text : "The PNG picture could not be made.";
  return false;
}

int SavePngFile(const RgbImage& picture, const char* path, int dotsPerInch) {
  if (path == nullptr || *path == '\0') return SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
  std::vector<uint8_t> file;
  std::string error;
  if (!EncodePng(picture, dotsPerInch, file, error))
    return SetExtendedError(error.c_str(), ERR_EXTENDED);
  if (!WriteFileReplacing(path, file.data(), file.size())) {
    // Over the file-size limit counts as a full disk too.
    return SetLastErrorCode(errno == ENOSPC || errno == EFBIG || errno == EDQUOT
                                ? ERR_DISK_FULL
                                : ERR_CANNOT_CREATE_FILE);
  }
  return ERR_SUCCESS;
}
