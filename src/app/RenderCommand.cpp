/*
 * Parses the renderer's command line, finds the program directory and then either hands a job list
 * to the batch runner or makes one chart and writes it as a template, a picture or both. Parsing
 * settles the final pixel size and refuses bad combinations, so the run relies on its checks. A
 * single run goes in a fixed order: host, surface, window, data, rotation, template, picture. A
 * null window marks a failed step and skips the rest. The program directory and the focus host are
 * process-wide settings, which the run changes and puts back before it returns.
 */
#include "app/RenderCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/BatchRender.h"
#include "app/PictureOutput.h"
#include "app/SampleData.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/DataImport.h"
#include "chart/ImageExport.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/JpegCodec.h"
#include "render/RenderQuality.h"

namespace {

constexpr const char* kProgram = "velmar-render";
// The resolution that counts as scale 1; --dpi is divided by it to give the scale.
constexpr int kScreenDotsPerInch = 96;
// Bounds both options: --scale goes up to 8 and --dpi up to 8 x 96 = 768.
constexpr int kMaxRenderScale = 8;

struct TypeName {
  const char* Name;
  int Type;
};

// Names are matched exactly as written here. The usage text lists them separately, so a new type
// goes in both places.
constexpr TypeName kTypeNames[] = {
    {"bar", kChartBar},         {"stacked-bar", kChartStackedBar}, {"pie", kChartPie},
    {"sphere-pie", kChartSpherePie}, {"stock", kChartStock},        {"point", kChartPoint},
    {"bubble", kChartBubble},   {"line", kChartLine},              {"area", kChartArea},
    {"scattered", kChartScattered}, {"surface", kChartSurface},
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A whole decimal number without sign or anything after it.
bool ParseCount(const std::string& text, long& value) {
  // Nine digits give at most 999999999, which fits an int, so callers can narrow the result
  // without an overflow check. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

// Takes the whole text or nothing: trailing characters, values out of float range, "inf" and "nan"
// are refused, and value keeps its old content on failure.
bool ParseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  // Lower-cased for the search only, so "800X600" works too. The split is at the first x:
  // "800x600x2" leaves "600x2" for the height, which ParseCount refuses.
  const size_t x = Lower(text).find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h)) return false;
  if (!IsExportableSize(w, h)) return false;
  // Written only after every check, so a bad size leaves the caller's width and height as they
  // were.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Fills the three angles from left to right and stops at the first bad one, so a failure can leave
// earlier angles changed. The caller sets options.Rotate only on success and gives up otherwise.
bool ParseRotation(const std::string& text, RenderOptions& options) {
  const size_t a = text.find(',');
  const size_t b = a == std::string::npos ? a : text.find(',', a + 1);
  // Exactly two commas are wanted. In "30,45,0" they are at 2 and 5, which cuts the text into
  // "30", "45" and "0".
  if (b == std::string::npos || text.find(',', b + 1) != std::string::npos) return false;
  return ParseFloat(text.substr(0, a), options.RotationX) &&
         ParseFloat(text.substr(a + 1, b - a - 1), options.RotationY) &&
         ParseFloat(text.substr(b + 1), options.RotationZ);
}

// Names on the command line are taken from the current directory (a template name without a
// directory would otherwise be looked up in the templates directory).
std::string CommandLinePath(const std::string& path) {
  std::error_code error;
  // The path need not exist, which output files rely on. The normal form drops "." and resolves
  // ".." by text alone, without looking at symbolic links.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  return absolute.lexically_normal().string();
}

// Sends the window a paint message for the whole area, as a windowing system would, so that the
// chart is drawn without a visible window.
void PaintOnce(CChartWindow& window, int width, int height) {
  WindowMessage paint;
  paint.Kind = MessageKind::Paint;
  paint.PaintRect = ClientRect{0, 0, width, height};
  window.HandleWindowMessage(paint);
}

}  // namespace

int ChartTypeFromName(const std::string& name) {
  // The comparison is case-sensitive, unlike that of picture formats. The parser takes the -1
  // below as "unknown".
  for (const TypeName& entry : kTypeNames)
    if (name == entry.Name) return entry.Type;
  return -1;
}

// The limits and defaults in this text are typed in, not taken from the constants, so a change to
// kMaxRenderScale or kScreenDotsPerInch has to be repeated here.
void PrintRenderUsage(std::ostream& out) {
  out << "Usage: " << kProgram
      << " --type TYPE | --template FILE.kpx [--size WxH] [--rotate X,Y,Z]\n"
         "       [--data FILE.csv] [--out FILE.bmp|FILE.jpg|FILE.png|- [--format F] [--quality Q]\n"
         "       [--scale N | --dpi D]] [--save-template FILE.kpx] [--home DIR]\n"
         "   or: " << kProgram << " --batch JOBS.csv [--jobs N] [--shard I/N] [--home DIR]\n"
         "\n"
         "Builds the default chart of TYPE from the editor's sample data, or opens a template,\n"
         "and saves it as a picture and/or as a template.\n"
         "\n"
         "  --type TYPE      bar, stacked-bar, pie, sphere-pie, stock, point, bubble, line,\n"
         "                   area, scattered or surface\n"
         "  --size WxH       picture size in pixels (default 800x600)\n"
         "  --rotate X,Y,Z   orientation in degrees (default: the chart type's own)\n"
         "  --out FILE       the picture: .bmp for a bitmap, .jpg or .jpeg for JPEG, .png for PNG\n"
         "  --quality Q      JPEG quality 0..100 (default 100)\n"
         "  --scale N        high resolution: N (1..8) times the size, text and lines grown to\n"
         "                   match (an 800x600 chart at --scale 4 is 3200x2400 pixels)\n"
         "  --dpi D          the same as --scale D/96 (96..768); PNG files record D\n"
         "  --template FILE  open this template instead of building a default chart\n"
         "  --save-template FILE\n"
         "                   save the chart window as a template (with its data)\n"
         "  --data FILE.csv  the chart takes the data of this CSV file ('-': standard input)\n"
         "  --format FORMAT  picture format (bmp, jpg, png); needed when --out is '-' (standard output)\n"
         "  --batch JOBS.csv render every job of the list (columns template, data, out and\n"
         "                   optionally size, scale, rotate) in one process\n"
         "  --jobs N         with --batch: N worker processes\n"
         "  --shard I/N      with --batch: only every N-th job, starting at job I (0-based)\n"
         "  --home DIR       the program directory with Templates/ and Textures/ (default: the\n"
         "                   editor's, $VELMAR_HOME or $XDG_DATA_HOME/velmar, when it exists;\n"
         "                   otherwise the current directory)\n"
         "  --help           this text\n"
         "\n"
         "Exit status: 0 done, 1 the chart or picture could not be made, 2 bad arguments.\n";
}

// Works in two passes: the loop checks each argument by itself, then the code after it checks how
// they combine. On false, options may be partly filled and must not be used.
bool ParseRenderArguments(const std::vector<std::string>& args, RenderOptions& options,
                          std::string& error) {
  options = RenderOptions{};
  bool sizeGiven = false;
  bool scaleGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::string value;
    bool hasValue = false;
    const size_t equals = option.find('=');
    // Splits "--size=640x480" at the first equals sign, so a value may hold more of them:
    // "--out=a=b.bmp" names the file "a=b.bmp".
    if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
      hasValue = true;
    }
    if (option == "--help" || option == "-h") {
      if (hasValue) {
        error = "--help takes no value";
        return false;
      }
      // The loop goes on, so a bad argument after --help is still reported as an error.
      options.Help = true;
      continue;
    }
    // Tested before a value is fetched, so an unknown last argument is called unknown instead of
    // being told that it needs a value. A new option must be added here as well as to the chain
    // below, whose final else takes whatever is left as --quality.
    const bool known = option == "--type" || option == "--size" || option == "--rotate" ||
                       option == "--out" || option == "--quality" || option == "--template" ||
                       option == "--save-template" || option == "--data" ||
                       option == "--format" || option == "--batch" || option == "--jobs" ||
                       option == "--shard" || option == "--scale" || option == "--dpi" ||
                       option == "--home";
    if (!known) {
      error = "unknown argument '" + args[i] + "'";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = option + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, which lets "-" and a negative angle
      // such as "-30,0,0" through as values.
      value = args[++i];
    }
    if (option == "--type") {
      if (options.ChartType >= 0) {
        error = "--type given twice";
        return false;
      }
      options.ChartType = ChartTypeFromName(value);
      if (options.ChartType < 0) {
        error = "unknown chart type '" + value + "'";
        return false;
      }
    } else if (option == "--size") {
      // The repeat test comes first, so a second --size is reported as a repeat even if its value
      // is bad as well. The rotation and quality branches use the same order.
      if (sizeGiven || !ParseSize(value, options.Width, options.Height)) {
        error = sizeGiven ? "--size given twice"
                          : "bad size '" + value + "' (want WxH, each 1.." +
                                std::to_string(kPictureMaxSide) + ", at most " +
                                std::to_string(kPictureMaxPixels) + " pixels in all)";
        return false;
      }
      sizeGiven = true;
    } else if (option == "--rotate") {
      if (options.Rotate || !ParseRotation(value, options)) {
        error = options.Rotate ? "--rotate given twice"
                               : "bad rotation '" + value + "' (want X,Y,Z in degrees)";
        return false;
      }
      options.Rotate = true;
    } else if (option == "--out") {
      if (!options.Out.empty() || value.empty()) {
        error = value.empty() ? "--out needs a file name" : "--out given twice";
        return false;
      }
      options.Out = value;
    } else if (option == "--data" || option == "--format" || option == "--batch") {
      // The three options share one set of checks through this reference. Empty text stands for
      // "not given", which is why an empty value is refused.
      std::string& target = option == "--data"     ? options.Data
                            : option == "--format" ? options.Format
                                                   : options.Batch;
      if (!target.empty() || value.empty()) {
        error = value.empty() ? option + " needs a value" : option + " given twice";
        return false;
      }
      PictureFormat format;
      // Checking the name here means later lookups of options.Format can ignore the result.
      if (option == "--format" && !PictureFormatFromName(value, format)) {
        error = "unknown picture format '" + value + "' (want " + PictureFormatNames() + ")";
        return false;
      }
      target = value;
    } else if (option == "--jobs") {
      long workers = 0;
      if (!ParseCount(value, workers) || workers < 1 || workers > kMaxBatchWorkers) {
        error = "bad job count '" + value + "' (want 1.." + std::to_string(kMaxBatchWorkers) + ")";
        return false;
      }
      options.Workers = static_cast<int>(workers);
    } else if (option == "--shard") {
      const size_t slash = value.find('/');
      long index = -1, count = 0;
      // ParseCount accepts no sign, so the index cannot be negative. "0/4" to "3/4" pass, while
      // "4/4" is refused because the index must stay below the count.
      if (slash == std::string::npos || !ParseCount(value.substr(0, slash), index) ||
          !ParseCount(value.substr(slash + 1), count) || count < 1 || index >= count) {
        error = "bad shard '" + value + "' (want I/N with 0 <= I < N)";
        return false;
      }
      options.ShardIndex = static_cast<int>(index);
      options.ShardCount = static_cast<int>(count);
    } else if (option == "--scale" || option == "--dpi") {
      // One flag covers both options, since each sets DotsPerInch and Scale; giving both counts as
      // a repeat.
      if (scaleGiven) {
        error = "--scale or --dpi given twice (they set the same thing)";
        return false;
      }
      long number = 0;
      const bool isScale = option == "--scale";
      const long low = isScale ? 1 : kScreenDotsPerInch;
      const long high = isScale ? kMaxRenderScale : kScreenDotsPerInch * kMaxRenderScale;
      if (!ParseCount(value, number) || number < low || number > high) {
        error = "bad " + option.substr(2) + " '" + value + "' (want " + std::to_string(low) + ".." +
                std::to_string(high) + ")";
        return false;
      }
      // Either option ends up as dots per inch, and the scale is derived from that: --scale 2
      // gives 192 and 2.0, --dpi 144 gives 144 and 1.5.
      options.DotsPerInch = static_cast<int>(isScale ? number * kScreenDotsPerInch : number);
      options.Scale = static_cast<double>(options.DotsPerInch) / kScreenDotsPerInch;
      scaleGiven = true;
    } else if (option == "--template" || option == "--save-template" || option == "--home") {
      std::string& target = option == "--template"   ? options.Template
                            : option == "--home"     ? options.Home
                                                     : options.SaveTemplate;
      if (!target.empty() || value.empty()) {
        error = value.empty() ? option + " needs a file name" : option + " given twice";
        return false;
      }
      target = value;
    } else {  // --quality
      long quality = -1;
      // Only the upper bound needs a test, because ParseCount cannot return a negative number.
      if (options.QualityGiven || !ParseCount(value, quality) || quality > 100) {
        error = options.QualityGiven ? "--quality given twice"
                                     : "bad quality '" + value + "' (want 0..100)";
        return false;
      }
      options.Quality = static_cast<int>(quality);
      options.QualityGiven = true;
    }
  }
  // Help wins over the combination checks below, so "--help" alone is accepted without a type or
  // an output.
  if (options.Help) return true;
  if (!options.Batch.empty()) {
    // A list brings its own templates, sizes and outputs, so options for a single picture are
    // refused instead of being silently ignored. --home is not tested and stays allowed.
    if (options.ChartType >= 0 || !options.Template.empty() || !options.Out.empty() ||
        !options.Data.empty() || !options.SaveTemplate.empty() || !options.Format.empty() ||
        sizeGiven || options.Rotate || options.QualityGiven || scaleGiven) {
      error = "--batch takes its charts from the job list: only --jobs and --shard go with it";
      return false;
    }
    return true;
  }
  if (options.Workers != 1 || options.ShardCount != 1) {
    error = "--jobs and --shard go with --batch";
    return false;
  }
  if (options.ChartType >= 0 && !options.Template.empty()) {
    error = "--type and --template exclude each other";
    return false;
  }
  if (options.ChartType < 0 && options.Template.empty()) {
    error = "--type is required (or --template FILE.kpx)";
    return false;
  }
  if (options.Out.empty() && options.SaveTemplate.empty()) {
    error = "--out is required (or --save-template FILE.kpx)";
    return false;
  }
  // Only a template is to be saved: options that shape the picture are refused, and the format
  // checks further down are skipped because there is no picture file.
  if (options.Out.empty()) {
    if (options.QualityGiven) {
      error = "--quality applies to JPEG output only";
      return false;
    }
    if (scaleGiven) {
      error = "--scale and --dpi apply to the picture (--out) only";
      return false;
    }
    return true;
  }
  // The size passed its check when it was parsed, but scaling can push it over the limit, so it is
  // checked again. At --dpi 150 the scale is 1.5625, and a width of 801 becomes 1251.5625, rounded
  // to 1252.
  if (scaleGiven) {
    // Pictures larger than one off-screen surface are drawn in tiles; the ceiling is memory's.
    const double w = std::round(options.Width * options.Scale);
    const double h = std::round(options.Height * options.Scale);
    if (!IsExportableSize(static_cast<long long>(w), static_cast<long long>(h))) {
      error = "the picture would be " + std::to_string(static_cast<long long>(w)) + "x" +
              std::to_string(static_cast<long long>(h)) + " pixels, more than can be exported (" +
              std::to_string(kPictureMaxSide) + " a side, " + std::to_string(kPictureMaxPixels) +
              " in all): choose a smaller --size or --scale";
      return false;
    }
    // From here on Width and Height are the final picture's pixels. Code that runs later must not
    // multiply them by Scale again.
    options.Width = static_cast<int>(w);
    options.Height = static_cast<int>(h);
  }
  // --format decides over the file's extension, so "--out chart.dat --format jpg" makes a JPEG.
  // RunRenderCommand repeats this choice and must keep to the same order, or the JPEG checks below
  // would cover a different format from the one written.
  PictureFormat format = PictureFormat::Bmp;
  if (!options.Format.empty()) {
    PictureFormatFromName(options.Format, format);
  } else if (options.Out == "-") {
    error = "--out - (standard output) needs --format";
    return false;
  } else if (!PictureFormatFromPath(options.Out, format)) {
    error = "the output file must end in .bmp, .jpg, .jpeg or .png";
    return false;
  }
  options.Jpeg = format == PictureFormat::Jpeg;
  // Tested after scaling, because the limit concerns the pixels actually written.
  if (options.Jpeg && (options.Width > kJpegMaxSide || options.Height > kJpegMaxSide)) {
    error = "a JPEG picture holds at most " + std::to_string(kJpegMaxSide) + " pixels a side (this one would be " +
            std::to_string(options.Width) + "x" + std::to_string(options.Height) +
            "): choose PNG or BMP, or a smaller --size or --scale";
    return false;
  }
  if (options.QualityGiven && !options.Jpeg) {
    error = "--quality applies to JPEG output only";
    return false;
  }
  return true;
}

// An empty result means only that the --home directory does not exist, which the caller reports.
// Without --home there is always a result, as the current directory is the last resort.
std::string RenderProgramDirectory(const RenderOptions& options) {
  if (!options.Home.empty())
    return DirectoryExists(options.Home.c_str()) ? CommandLinePath(options.Home) : std::string();
  // The directory scripts/prepare-program-dir makes and the editor is started in.
  auto variable = [](const char* name) {
    // An unset variable and an empty one are treated alike, and a null pointer never reaches the
    // string constructor.
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  std::string editorHome = variable("VELMAR_HOME");
  // The first variable that is set decides. If VELMAR_HOME names a directory that does not exist,
  // the search goes to the current directory and not on to XDG_DATA_HOME.
  if (editorHome.empty()) {
    std::string data = variable("XDG_DATA_HOME");
    if (data.empty()) {
      const std::string home = variable("HOME");
      data = (home.empty() ? std::string(".") : home) + "/.local/share";
    }
    editorHome = data + "/velmar";
  }
  if (DirectoryExists(editorHome.c_str())) return CommandLinePath(editorHome);
  return CommandLinePath(".");
}

// Messages go to err, while out carries the help text or, for "--out -", the picture itself, so
// nothing else may be written to out.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RenderOptions options;
  std::string error;
  if (!ParseRenderArguments(args, options, error)) {
    err << kProgram << ": " << error << "\n"
        << "Try '" << kProgram << " --help'.\n";
    return kRenderExitUsage;
  }
  if (options.Help) {
    PrintRenderUsage(out);
    return kRenderExitOk;
  }
  // Names are taken from the directory the command was started in.
  for (std::string* path : {&options.Template, &options.SaveTemplate, &options.Out, &options.Data})
    if (!path->empty() && *path != "-") *path = CommandLinePath(*path);
  // The file names were made absolute first, so they do not depend on the program directory set
  // below. A "-" was left alone because it stands for a standard stream.
  const std::string programDirectory = RenderProgramDirectory(options);
  if (programDirectory.empty()) {
    err << kProgram << ": --home " << options.Home << ": not a directory\n";
    return kRenderExitUsage;
  }
  // Kept so that a caller in the same process finds its setting unchanged. Each return after this
  // point restores it, and a new one has to do the same.
  const std::string callersDirectory = ProgramDirectory();
  SetProgramDirectory(programDirectory);
  if (!options.Batch.empty()) {
    BatchOptions batch;
    batch.JobsFile = options.Batch;
    batch.Workers = options.Workers;
    batch.ShardIndex = options.ShardIndex;
    batch.ShardCount = options.ShardCount;
    // The bar needs both conditions: err must be the real standard error stream, and that must be
    // a terminal. A caller passing a string stream gets plain lines even when run from a terminal.
    batch.ProgressBar = &err == &std::cerr && isatty(STDERR_FILENO) != 0;
    const int batchExit = RunBatch(batch, err);
    SetProgramDirectory(callersDirectory);
    return batchExit;
  }

  CHeadlessHost host;
  host.SetClientRect(ClientRect{0, 0, options.Width, options.Height});
  // The host is local to this function, so the focus host is set back to null before the function
  // ends.
  SetFocusHost(&host);
  int exitCode = kRenderExitOk;
  {
    // The window draws at the picture's size when one surface holds it, and the export then
    // reads that surface; a larger picture is drawn in tiles by the export, laid out at its own
    // size, and the window keeps a size that one surface holds.
    int windowWidth = options.Width, windowHeight = options.Height;
    const int side = OffscreenSideLimit();
    // The product is formed as long long because two int sides can overflow: 50000 x 50000 is 2.5
    // billion.
    if (windowWidth > side || windowHeight > side ||
        static_cast<long long>(windowWidth) * windowHeight > kOffscreenMaxPixels) {
      // The smallest factor satisfies every limit at once. The pixel limit uses a square root
      // because the factor applies to both sides. The last term keeps the window no larger than
      // the unscaled size: 12800x9600 at scale 4 shrinks to 3200x2400 or less.
      const double shrink = std::min({static_cast<double>(side) / windowWidth,
                                      static_cast<double>(side) / windowHeight,
                                      std::sqrt(static_cast<double>(kOffscreenMaxPixels) /
                                                (static_cast<double>(windowWidth) * windowHeight)),
                                      1.0 / options.Scale});
      // The cast rounds down, so the result stays within the limits; the lower bound of 1 saves
      // the short side of a very long, thin picture from becoming 0.
      windowWidth = std::max(1, static_cast<int>(windowWidth * shrink));
      windowHeight = std::max(1, static_cast<int>(windowHeight * shrink));
    }
    // Declared before the window, which is given its address, so that it is destroyed after it.
    // The host lives outside this block and outlasts both.
    COffscreenSurface surface(windowWidth, windowHeight);
    // Drawn as its picture is: the export then reads this surface instead of drawing again in a
    // second one.
    surface.SetSamples(CurrentRenderQuality().Multisample ? kPictureSamples : 0);
    // Stays null, or is reset to null, when a step fails. The steps below test it, so a failure
    // needs no early return and the clean-up at the end still runs.
    std::unique_ptr<CChartWindow> window;
    if (!options.Template.empty()) {
      window = std::make_unique<CChartWindow>(&surface, &host);
      // A window created directly needs its GL set up before the template is loaded. The other
      // branch gets a window from BuildSampleChart instead.
      if (!window->SetupGL(kDrawingModeGL)) {
        err << kProgram << ": " << GetErrorString(ERR_FAILED) << "\n";
        window.reset();
        exitCode = kRenderExitFailed;
      } else {
        // A failed load has told why through the host (printed below).
        if (window->TransferTemplate(0, 1, options.Template.c_str()) != 0) {
          window.reset();
          exitCode = kRenderExitFailed;
        }
      }
    } else {
      // Filled in by BuildSampleChart and read only when no window comes back, to choose the
      // message.
      SampleBuildResult why = SampleBuildResult::Built;
      window = BuildSampleChart(options.ChartType, &surface, &host, &why);
      if (!window) {
        err << kProgram << ": "
            << (why == SampleBuildResult::NoSampleData ? "No default data for the chart type."
                                                       : "Template is not created.")
            << "\n";
        exitCode = kRenderExitFailed;
      }
    }
    if (window && !options.Data.empty()) {
      std::string message;
      // Import has three outcomes: failure drops the window, so neither template nor picture is
      // written; success with a message prints it and carries on with the exit code unchanged;
      // success without one prints nothing.
      if (!ImportCsvFile(*window, options.Data, message)) {
        err << kProgram << ": " << (options.Data == "-" ? "standard input" : options.Data) << ": "
            << message << "\n";
        window.reset();
        exitCode = kRenderExitFailed;
      } else if (!message.empty()) {
        err << kProgram << ": " << message << "\n";
      }
    }
    if (window) {
      // Done after the import and before either output, so the saved template and the picture both
      // have the new orientation. Only the first chart is turned, and a window without charts is
      // left as it is.
      if (options.Rotate) {
        if (CChart* chart = window->FirstChart())
          chart->SetRotation(options.RotationX, options.RotationY, options.RotationZ, 0);
      }
      if (!options.SaveTemplate.empty()) {
        // Drawn before saving, as the editor always has been: the layout is stored as drawn.
        PaintOnce(*window, options.Width, options.Height);
        // The first argument is the direction: 1 saves here, where 0 opened the template above.
        const int code =
            window->TransferTemplate(1, 1, options.SaveTemplate.c_str());
        if (code != 0) {
          err << kProgram << ": " << options.SaveTemplate << ": " << GetErrorString(code) << "\n";
          exitCode = kRenderExitFailed;
        }
      }
      // After a failed template save the picture is not attempted, even though the window is still
      // there.
      if (exitCode == kRenderExitOk && !options.Out.empty()) {
        // The lookups' results can be ignored, since the parser has already accepted the same name
        // or extension.
        PictureFormat format = PictureFormat::Bmp;
        if (!options.Format.empty())
          PictureFormatFromName(options.Format, format);
        else
          PictureFormatFromPath(options.Out, format);
        std::string message;
        if (!WritePicture(*window, options.Out, format, options.Width, options.Height,
                          options.Quality, nullptr, out, message, options.Scale)) {
          err << kProgram << ": " << message << "\n";
          exitCode = kRenderExitFailed;
        }
      }
    }
    // Closed while the surface and the host it points to still exist.
    window.reset();
  }
  // What the program would have shown in message boxes.
  for (const CHeadlessHost::ShownMessage& message : host.Messages())
    err << kProgram << ": " << message.Caption << ": " << message.Text << "\n";
  // The messages have been printed by now; the pointer is cleared before the host goes out of
  // scope.
  SetFocusHost(nullptr);
  SetProgramDirectory(callersDirectory);
  return exitCode;
}
