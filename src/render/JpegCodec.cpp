#include "render/JpegCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "base/Errors.h"
#include "render/BmpWriter.h"

namespace {

constexpr const char* kNoDiskSpace = "There is no enough memory on the local drive.";
constexpr const char* kNoBufferMemory = "There is no enough memory for JPEG Buffer.";
constexpr const char* kCannotWrite = "Can't create file.";
constexpr const char* kCannotRead = "Can't open the JPEG file.";
constexpr const char* kUnsupportedChannels = "Only grey and colour JPEG pictures can be read.";
constexpr const char* kTooLarge = "The JPEG picture is too large.";
constexpr const char* kBadPicture = "Invalid picture.";
// The least data a picture takes: even a picture of one flat colour needs a code for each 8 x 8
// block, so a declared size beyond this many pixels per byte of the file is not a real picture
// (a cut or forged header), and nothing is allocated for it.
constexpr uint64_t kJpegMaxPixelsPerByte = 1024;

// libjpeg reports errors through error_exit, which must not return: it jumps back into the
// function that set the jump up. Everything those functions keep is plain C data, so nothing is
// skipped by the jump that would need destroying.
struct JpegErrorManager {
  jpeg_error_mgr Base;  // first: libjpeg sees only this
  std::jmp_buf Jump;
  char Text[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->Text);
  std::longjmp(errors->Jump, 1);
}

// Warnings (a truncated file, extra bytes) are not errors: the picture is used as decoded.
void IgnoreMessage(j_common_ptr) {}

void InstallErrorManager(JpegErrorManager& errors, jpeg_error_mgr*& slot) {
  slot = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = JumpOnError;
  errors.Base.output_message = IgnoreMessage;
  errors.Text[0] = '\0';
}

struct CompressJob {
  jpeg_compress_struct Info;
  JpegErrorManager Errors;
  const uint8_t* Pixels;  // RGB, bottom row first, no padding
  int Width;
  int Height;
  int Quality;
  unsigned char* Output;  // malloc'd by libjpeg; freed by the caller
  unsigned long OutputSize;
};

bool Compress(CompressJob* job) {
  InstallErrorManager(job->Errors, job->Info.err);
  if (setjmp(job->Errors.Jump) != 0) {
    jpeg_destroy_compress(&job->Info);
    return false;
  }
  jpeg_create_compress(&job->Info);
  jpeg_mem_dest(&job->Info, &job->Output, &job->OutputSize);
  job->Info.image_width = static_cast<JDIMENSION>(job->Width);
  job->Info.image_height = static_cast<JDIMENSION>(job->Height);
  job->Info.input_components = 3;
  job->Info.in_color_space = JCS_RGB;
  // Defaults: JFIF, YCbCr, 2 x 2 luminance samples per chroma sample, Huffman tables of the
  // standard.
  jpeg_set_defaults(&job->Info);
  jpeg_set_quality(&job->Info, job->Quality, TRUE);
  jpeg_start_compress(&job->Info, TRUE);
  const size_t stride = static_cast<size_t>(job->Width) * 3;
  while (job->Info.next_scanline < job->Info.image_height) {
    const size_t fromBottom = job->Info.image_height - 1 - job->Info.next_scanline;
    JSAMPROW row = const_cast<JSAMPROW>(job->Pixels + fromBottom * stride);
    jpeg_write_scanlines(&job->Info, &row, 1);
  }
  jpeg_finish_compress(&job->Info);
  jpeg_destroy_compress(&job->Info);
  return true;
}

enum class DecodeFailure { None, Library, Channels, TooLarge, Memory };

struct DecompressJob {
  jpeg_decompress_struct Info;
  JpegErrorManager Errors;
  std::FILE* File;  // read from its start as the decoder needs it
  uint64_t FileSize;
  int Width;
  int Height;
  int Channels;
  uint8_t* Rows;  // RGB, bottom row first; malloc'd here, freed by the caller
  DecodeFailure Failure;
};

bool Decompress(DecompressJob* job) {
  InstallErrorManager(job->Errors, job->Info.err);
  if (setjmp(job->Errors.Jump) != 0) {
    jpeg_destroy_decompress(&job->Info);
    if (job->Failure == DecodeFailure::None) job->Failure = DecodeFailure::Library;
    return false;
  }
  jpeg_create_decompress(&job->Info);
  jpeg_stdio_src(&job->Info, job->File);
  jpeg_read_header(&job->Info, TRUE);
  job->Width = static_cast<int>(std::min<JDIMENSION>(job->Info.image_width, 0x7FFFFFFF));
  job->Height = static_cast<int>(std::min<JDIMENSION>(job->Info.image_height, 0x7FFFFFFF));
  job->Channels = job->Info.num_components;
  if (job->Channels != 1 && job->Channels != 3) {
    job->Failure = DecodeFailure::Channels;
  } else if (job->Width > kJpegMaxSide || job->Height > kJpegMaxSide ||
             int64_t{job->Width} * job->Height > kJpegMaxPixels ||
             static_cast<uint64_t>(job->Width) * static_cast<uint64_t>(job->Height) >
                 job->FileSize * kJpegMaxPixelsPerByte) {
    job->Failure = DecodeFailure::TooLarge;
  }
  if (job->Failure != DecodeFailure::None) {
    jpeg_destroy_decompress(&job->Info);
    return false;
  }
  // Grey pictures are replicated into the three channels.
  job->Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&job->Info);
  const size_t stride = static_cast<size_t>(job->Info.output_width) * 3;
  job->Rows = static_cast<uint8_t*>(std::malloc(stride * job->Info.output_height));
  if (job->Rows == nullptr || job->Info.output_components != 3) {
    job->Failure = job->Rows == nullptr ? DecodeFailure::Memory : DecodeFailure::Channels;
    jpeg_destroy_decompress(&job->Info);
    return false;
  }
  while (job->Info.output_scanline < job->Info.output_height) {
    const size_t fromBottom = job->Info.output_height - 1 - job->Info.output_scanline;
    JSAMPROW row = job->Rows + fromBottom * stride;
    jpeg_read_scanlines(&job->Info, &row, 1);
  }
  jpeg_finish_decompress(&job->Info);
  jpeg_destroy_decompress(&job->Info);
  return true;
}

// Opens a regular file for reading (directories, pipes and devices are not opened) and gives its
// size.
std::FILE* OpenRegularFile(const char* path, uint64_t& size) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  std::FILE* file = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  size = static_cast<uint64_t>(st.st_size);
  return file;
}

}  // namespace

CJpegCodec::~CJpegCodec() = default;

int CJpegCodec::ReportJpegError(const char* text) {
  return SetExtendedError(text != nullptr && *text != '\0' ? text : "JPEG error.", ERR_JPEG);
}

bool CJpegCodec::FreeKilobytesFor(const char* path, uint64_t& kilobytes) {
  kilobytes = 0;
  if (path == nullptr) return false;
  const std::string full = path;
  const size_t slash = full.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string(".") : full.substr(0, slash == 0 ? 1 : slash);
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return false;
  const unsigned __int128 bytes =
      static_cast<unsigned __int128>(info.f_bavail) * static_cast<unsigned __int128>(info.f_frsize);
  const unsigned __int128 kb = bytes / 1024;
  kilobytes = kb > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(kb);
  return true;
}

int CJpegCodec::SaveJpegFile(const RgbImage& picture, const char* path, int quality) {
  if (path == nullptr || *path == '\0') return ReportJpegError(kCannotWrite);
  uint64_t freeKb = 0;
  if (FreeKilobytesFor(path, freeKb) && !EnoughFreeSpace(freeKb)) return ReportJpegError(kNoDiskSpace);
  if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > kJpegMaxSide ||
      picture.Height > kJpegMaxSide ||
      picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 3)
    return ReportJpegError(kBadPicture);

  CompressJob job{};
  job.Pixels = picture.Pixels.data();
  job.Width = picture.Width;
  job.Height = picture.Height;
  job.Quality = std::clamp(quality, 0, 100);
  const bool encoded = Compress(&job);
  int result = 0;
  if (!encoded) {
    result = ReportJpegError(job.Errors.Text);
  } else if (job.Output == nullptr || job.OutputSize == 0) {
    result = ReportJpegError(kNoBufferMemory);
  } else if (!WriteFileReplacing(path, job.Output, job.OutputSize)) {
    result = ReportJpegError(kCannotWrite);
  }
  std::free(job.Output);
  return result;
}

int CJpegCodec::DecodeJpegFile(const char* jpegPath, RgbImage& picture, int* channels) {
  picture = RgbImage{};
  if (channels != nullptr) *channels = 0;
  uint64_t fileSize = 0;
  std::FILE* file = jpegPath != nullptr ? OpenRegularFile(jpegPath, fileSize) : nullptr;
  if (file == nullptr) return ReportJpegError(kCannotRead);

  DecompressJob job{};
  job.File = file;
  job.FileSize = fileSize;
  const bool decoded = Decompress(&job);
  std::fclose(file);
  if (job.Width > 0 || job.Height > 0) {
    JpegWidth = job.Width;
    JpegHeight = job.Height;
  }
  if (channels != nullptr) *channels = job.Channels;
  int result = 0;
  if (!decoded) {
    switch (job.Failure) {
      case DecodeFailure::Channels:
        result = ReportJpegError(kUnsupportedChannels);
        break;
      case DecodeFailure::TooLarge:
        result = ReportJpegError(kTooLarge);
        break;
      case DecodeFailure::Memory:
        result = ReportJpegError(kNoBufferMemory);
        break;
      default:
        result = ReportJpegError(job.Errors.Text);
        break;
    }
  } else {
    picture.Width = job.Width;
    picture.Height = job.Height;
    const size_t size = static_cast<size_t>(job.Width) * job.Height * 3;
    picture.Pixels.assign(job.Rows, job.Rows + size);
  }
  std::free(job.Rows);
  return result;
}

int CJpegCodec::JpegToBitmapFile(const char* jpegPath, const char* bmpPath) {
  RgbImage picture;
  const int decoded = DecodeJpegFile(jpegPath, picture);
  if (decoded != 0) return decoded;
  const std::vector<uint8_t> rows = DibRowsFromRgb(picture, 24);
  if (rows.empty()) return ReportJpegError(kNoBufferMemory);
  BitmapInfoHeader header;
  header.Width = picture.Width;
  header.Height = picture.Height;
  header.Planes = 1;
  header.BitCount = 24;
  header.SizeImage = 0;
  if (!WriteBmpFile24(bmpPath, rows.data(), header)) return ReportJpegError(kCannotWrite);
  return 0;
}
