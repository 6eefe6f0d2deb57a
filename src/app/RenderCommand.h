// The command-line renderer: builds the default chart of a type (or opens a template) on the
// headless backend, turns it if asked, and exports it as a BMP or JPEG picture with the editor's
// own export and/or saves it as a template.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

constexpr int kRenderExitOk = 0;
constexpr int kRenderExitFailed = 1;
constexpr int kRenderExitUsage = 2;

struct RenderOptions {
  bool Help = false;
  int ChartType = -1;
  int Width = 800;
  int Height = 600;
  bool Rotate = false;
  float RotationX = 0.0f;
  float RotationY = 0.0f;
  float RotationZ = 0.0f;
  std::string Out;
  bool Jpeg = false;
  bool QualityGiven = false;
  int Quality = 100;
  std::string Template;      // a template to open instead of building a default chart
  std::string SaveTemplate;  // where to save the chart window as a template
  std::string Data;          // a CSV file ("-": standard input) whose data the chart takes
  std::string Format;        // picture format name (--format); needed for --out -
  std::string Batch;         // a job list: many pictures in one run
  int Workers = 1;           // --jobs
  int ShardIndex = 0;        // --shard I/N
  int ShardCount = 1;
  std::string Home;          // the program directory given with --home
};

// The chart type of a command-line name ("bar", "stacked-bar", ...); -1 for none.
int ChartTypeFromName(const std::string& name);
// False with a message for arguments that do not make a valid request (program name excluded).
bool ParseRenderArguments(const std::vector<std::string>& args, RenderOptions& options,
                          std::string& error);
void PrintRenderUsage(std::ostream& out);
// The program directory (Templates/, Textures/) the renderer works in: --home when given;
// otherwise the editor's, $VELMAR_HOME or else $XDG_DATA_HOME/velmar (~/.local/share/velmar
// without XDG_DATA_HOME), when that directory exists; otherwise the current directory. Empty
// when --home names no directory.
std::string RenderProgramDirectory(const RenderOptions& options);
// The whole command: exit code 0, 1 (an operation failed; its text on err) or 2 (bad arguments).
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
