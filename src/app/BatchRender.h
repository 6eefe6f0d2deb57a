// Batch rendering for the command-line renderer: a job list (CSV with the columns template, data
// and out, optionally size, scale and rotate) rendered in one process that keeps one GL context
// for every picture, or spread over worker processes; --shard picks every N-th job so a list can be
// shared out among machines by an existing scheduler.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CChartWindow;
class CHeadlessHost;
class COffscreenSurface;

constexpr int kMaxBatchWorkers = 256;

struct BatchJob {
  int Number = 0;  // 1-based position in the list
  int Line = 0;    // line of the list file
  std::string Template;
  std::string Data;  // empty: the template's own data
  std::string Out;
  int Width = 800;
  int Height = 600;
  bool Rotate = false;
  float RotationX = 0.0f;
  float RotationY = 0.0f;
  float RotationZ = 0.0f;
};

// The jobs of a list; false with the line and reason of the first bad row. A job's size is
// size x scale (size defaults to 800x600, scale to 1).
bool ParseBatchJobs(std::string_view text, std::vector<BatchJob>& jobs, std::string& error);
// Every count-th job starting at job index (0-based).
std::vector<BatchJob> ShardJobs(const std::vector<BatchJob>& jobs, int index, int count);

// Renders jobs one after another into one off-screen surface (one GL context for all of them).
// Every job opens its template afresh: a chart window keeps layout state from its last drawing (the
// legend sizes itself to its rows), and a job's picture must be the one a run of its own makes.
class CBatchRenderer {
 public:
  CBatchRenderer();
  ~CBatchRenderer();
  CBatchRenderer(const CBatchRenderer&) = delete;
  CBatchRenderer& operator=(const CBatchRenderer&) = delete;

  // False with the reason when the picture could not be made; a failure never affects later jobs.
  bool Render(const BatchJob& job, std::string& reason);

 private:
  std::unique_ptr<CHeadlessHost> Host;
  std::unique_ptr<COffscreenSurface> Surface;
};

struct BatchOptions {
  std::string JobsFile;  // "-": standard input
  int Workers = 1;
  int ShardIndex = 0;
  int ShardCount = 1;
  bool ProgressBar = false;  // a bar that redraws itself (a terminal), else one line per job
};

// Runs the jobs; progress and the summary go to err. 0 when every job was rendered, 1 otherwise.
int RunBatch(const BatchOptions& options, std::ostream& err);
