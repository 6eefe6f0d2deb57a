/*
 * Turns a CSV job list into picture files, in this process or spread over forked workers. RunBatch
 * parses the list, takes its shard and hands it to RenderInProcess or RenderInWorkers, which fill
 * one JobResult per job and tell CProgress as results come in. Workers get the jobs through the
 * fork and answer with text lines on a pipe; the parent prints the progress. CBatchRenderer does
 * the drawing, keeping one headless host and one offscreen surface across jobs but making a new
 * chart window for each. A failed job leaves the rest running, while an error in the list ends the
 * run before anything is drawn.
 */
#include "app/BatchRender.h"

#include <malloc.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>

#include "app/PictureOutput.h"
#include "base/Errors.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "chart/DataImport.h"
#include "chart/ImageExport.h"
#include "model/CsvData.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr const char* kProgram = "velmar-render";
constexpr int kBarWidth = 30;


// Changes ASCII letters only, whatever the locale, and keeps the length, so a position found in
// the result is also right in the original text.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The whole text must be one finite number. errno is cleared first because strtod sets it only on
// a range error, and isfinite turns away "inf" and "nan", which strtod accepts.
bool ParseDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// Digits only, so signs and spaces fail. At most 9 digits keeps the value within a 32-bit long,
// and 0 is refused by the last test.
bool ParseSide(const std::string& text, long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return value >= 1;
}

// "800x600" and "800X600" both give 800 and 600. A second x ends up in the height part and fails
// there as a non-digit.
bool ParseJobSize(const std::string& text, long& width, long& height) {
  const size_t x = Lower(text).find('x');
  return x != std::string::npos && ParseSide(text.substr(0, x), width) &&
         ParseSide(text.substr(x + 1), height);
}

// "X,Y,Z" (quoted in the list) or "X Y Z".
bool ParseJobRotation(std::string text, BatchJob& job) {
  for (char& c : text)
    if (c == ',') c = ' ';
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string parts[3], rest;
  double values[3];
  // Each part is read as a word and then parsed whole, so "10deg" fails instead of passing as 10.
  for (int i = 0; i < 3; ++i)
    if (!(in >> parts[i]) || !ParseDouble(parts[i], values[i])) return false;
  if (in >> rest) return false;
  // The job is touched only after three good values and no fourth, so a bad rotation leaves it as
  // it was.
  job.RotationX = static_cast<float>(values[0]);
  job.RotationY = static_cast<float>(values[1]);
  job.RotationZ = static_cast<float>(values[2]);
  job.Rotate = true;
  return true;
}

// Falls back to the path as given when the system cannot make it absolute. The "." and ".." parts
// are resolved in the text alone, without looking at the disk.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Tabs and line ends separate the fields and records of a worker's answer, so a reason must not
// contain them.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

// Reported keeps a job from being counted twice. Done starts false, so a job counts as failed
// until a success is recorded.
struct JobResult {
  bool Reported = false;
  bool Done = false;
  std::string Reason;
};

class CProgress {
 public:
  CProgress(std::ostream& err, size_t total, bool bar) : Err(err), Total(total), Bar(bar) {}

  void Report(const BatchJob& job, const JobResult& result) {
    ++Finished;
    if (!result.Done) ++Failed;
    if (!Bar) {
      Err << kProgram << ": [" << Finished << "/" << Total << "] job " << job.Number << " "
          << (result.Done ? "done: " + job.Out : "failed: " + job.Out + ": " + result.Reason)
          << "\n";
      return;
    }
    // Integer division rounds down: 7 of 20 jobs fill 7 * 30 / 20 = 10 places, and the bar is full
    // only at the last job. An empty total is handled apart to avoid dividing by zero.
    const size_t filled = Total == 0 ? kBarWidth : Finished * kBarWidth / Total;
    // The carriage return redraws over the previous bar. The text never gets shorter as the counts
    // grow, so nothing of the old one is left behind.
    Err << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, ' ') << "] "
        << Finished << "/" << Total;
    if (Failed > 0) Err << ", " << Failed << " failed";
    Err << std::flush;
  }
  void End() {
    if (Bar && Total > 0) Err << "\n";
  }

 private:
  std::ostream& Err;
  size_t Total;
  bool Bar;
  size_t Finished = 0;
  size_t Failed = 0;
};

void RenderInProcess(const std::vector<BatchJob>& jobs, std::vector<JobResult>& results,
                     CProgress& progress) {
  CBatchRenderer renderer;
  for (size_t i = 0; i < jobs.size(); ++i) {
    results[i].Reported = true;
    results[i].Done = renderer.Render(jobs[i], results[i].Reason);
    progress.Report(jobs[i], results[i]);
  }
}

// A worker renders jobs worker, worker + workers, ... and writes one line per job to its pipe:
// the job's index, 1 or 0, and the reason of a failure.
[[noreturn]] void RunWorker(const std::vector<BatchJob>& jobs, size_t worker, size_t workers,
                            int output) {
  {
    // The inner block destroys the renderer before _exit, which runs no destructors.
    CBatchRenderer renderer;
    for (size_t i = worker; i < jobs.size(); i += workers) {
      std::string reason;
      const bool done = renderer.Render(jobs[i], reason);
      const std::string line =
          std::to_string(i) + "\t" + (done ? "1" : "0") + "\t" + OneLine(reason) + "\n";
      size_t written = 0;
      // A pipe may take only part of the line, so writing goes on from where it stopped.
      while (written < line.size()) {
        const ssize_t n = write(output, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Without the pipe no further result can reach the parent, so the worker stops; the parent
        // fails whatever was not reported.
        if (n <= 0) _exit(1);
        written += static_cast<size_t>(n);
      }
    }
  }
  close(output);
  // _exit rather than exit: the forked copy must not run the parent's exit handlers or flush its
  // inherited stream buffers a second time.
  _exit(0);
}

// Forks the workers, gathers their answers until every pipe has ended, reaps the processes and
// then fails the jobs nobody answered for. Results arrive in any order and are placed by the index
// in the line.
void RenderInWorkers(const std::vector<BatchJob>& jobs, size_t workers,
                     std::vector<JobResult>& results, CProgress& progress) {
  // Input is the read end of the worker's pipe, or -1 once closed. Pending holds the bytes
  // received after the last complete line.
  struct Worker {
    pid_t Pid = -1;
    int Input = -1;
    std::string Pending;
  };
  std::vector<Worker> running;
  // Text still buffered at the fork would be copied into each child and could be printed more than
  // once.
  std::cout.flush();
  std::cerr.flush();
  for (size_t w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // The child also inherits the read ends of the workers started before it, which only the
      // parent should hold.
      for (const Worker& other : running) close(other.Input);
      RunWorker(jobs, w, workers, fds[1]);
    }
    // The parent must drop its write end, or read would never report the end of the pipe and the
    // loop below would not finish. Doing it before the next fork also keeps later workers from
    // inheriting it.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    running.push_back({pid, fds[0], {}});
  }
  // Workers that could not be started leave their jobs unreported (failed below).
  size_t open = running.size();
  while (open > 0) {
    // Built anew each round from the pipes still open, so its positions stop matching those of
    // running once one closes. That is why the lookup below goes by descriptor.
    std::vector<pollfd> polled;
    for (const Worker& worker : running)
      if (worker.Input >= 0) polled.push_back({worker.Input, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Worker& worker : running) {
      if (worker.Input < 0) continue;
      const auto it = std::find_if(polled.begin(), polled.end(),
                                   [&](const pollfd& p) { return p.fd == worker.Input; });
      // Any event leads to a read, including a hang-up without data: read then returns 0 and the
      // pipe is closed below.
      if (it == polled.end() || it->revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(worker.Input, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(worker.Input);
        worker.Input = -1;
        --open;
        continue;
      }
      worker.Pending.append(buffer, static_cast<size_t>(n));
      size_t end;
      // One read may bring several lines or only part of one. After "3\t1\t\n5\t0" the result of
      // job index 3 is taken and "5\t0" waits for the rest.
      while ((end = worker.Pending.find('\n')) != std::string::npos) {
        const std::string line = worker.Pending.substr(0, end);
        worker.Pending.erase(0, end + 1);
        const size_t tab1 = line.find('\t');
        // A missing first tab is passed on as npos, so the one test below covers either tab
        // missing.
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        const size_t index = std::strtoul(line.substr(0, tab1).c_str(), nullptr, 10);
        if (index >= results.size() || results[index].Reported) continue;
        results[index].Reported = true;
        results[index].Done = line.compare(tab1 + 1, 1, "1") == 0;
        results[index].Reason = line.substr(tab2 + 1);
        progress.Report(jobs[index], results[index]);
      }
    }
  }
  // Pipes are still open here only if poll failed. Each child is waited for so that none stays a
  // zombie; its exit status is not used, since results come from the lines alone.
  for (Worker& worker : running) {
    if (worker.Input >= 0) close(worker.Input);
    int status = 0;
    while (waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // With 3 workers and 7 jobs, worker 1 has indexes 1 and 4; if it ends after the first, index 4
  // is failed here.
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (results[i].Reported) continue;
    results[i].Reported = true;
    results[i].Reason = "its worker process ended before rendering it";
    progress.Report(jobs[i], results[i]);
  }
}

}  // namespace

// Columns may come in any order and any letter case. Parsing stops at the first error, when jobs
// may already hold the earlier rows, so the list is usable only after true.
bool ParseBatchJobs(std::string_view text, std::vector<BatchJob>& jobs, std::string& error) {
  jobs.clear();
  std::vector<CsvRecord> records;
  CsvProblem problem;
  if (!ReadCsvRecords(text, records, problem)) {
    error = problem.Message();
    return false;
  }
  if (records.empty()) {
    error = "line 1: the job list is empty";
    return false;
  }
  // The enumerators index both kNames and column, so their order must match the names; kColumns,
  // the last, is the count.
  enum { kTemplate, kData, kOut, kSize, kScale, kRotate, kColumns };
  constexpr const char* kNames[kColumns] = {"template", "data", "out", "size", "scale", "rotate"};
  int column[kColumns];
  std::fill(std::begin(column), std::end(column), -1);
  const CsvRecord& header = records[0];
  for (size_t c = 0; c < header.Fields.size(); ++c) {
    const std::string name = Lower(header.Fields[c]);
    const auto known = std::find_if(std::begin(kNames), std::end(kNames),
                                    [&](const char* known) { return name == known; });
    if (known == std::end(kNames) || column[known - std::begin(kNames)] >= 0) {
      error = "line " + std::to_string(header.Line) + ", column " + std::to_string(c + 1) +
              ": unknown or repeated column \"" + header.Fields[c] +
              "\" (the columns are template, data, out and optionally size, scale, rotate)";
      return false;
    }
    column[known - std::begin(kNames)] = static_cast<int>(c);
  }
  if (column[kTemplate] < 0 || column[kOut] < 0) {
    error = "line " + std::to_string(header.Line) + ": the job list needs the columns template and out";
    return false;
  }
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    const std::string where = "line " + std::to_string(record.Line);
    // Equal field counts keep every column index taken from the header within this row.
    if (record.Fields.size() != header.Fields.size()) {
      error = where + ": the row has " + std::to_string(record.Fields.size()) +
              " fields where the header has " + std::to_string(header.Fields.size());
      return false;
    }
    // A column left out and an empty cell both read as "", so both take the default.
    auto cell = [&](int k) { return column[k] < 0 ? std::string() : record.Fields[column[k]]; };
    BatchJob job;
    // Number counts the rows after the header from 1, while Line is the record's place in the
    // text; the two differ.
    job.Number = static_cast<int>(r);
    job.Line = record.Line;
    job.Template = cell(kTemplate);
    job.Data = cell(kData);
    job.Out = cell(kOut);
    if (job.Template.empty() || job.Out.empty() || job.Out == "-") {
      error = where + ": a job needs a template and an output file";
      return false;
    }
    long width = job.Width, height = job.Height;
    if (!cell(kSize).empty() && !ParseJobSize(cell(kSize), width, height)) {
      error = where + ": bad size \"" + cell(kSize) + "\" (want WxH)";
      return false;
    }
    double scale = 1.0;
    if (!cell(kScale).empty() && (!ParseDouble(cell(kScale), scale) || scale <= 0.0)) {
      error = where + ": bad scale \"" + cell(kScale) + "\" (want a number above 0)";
      return false;
    }
    // 800x600 at scale 1.5 becomes 1200x900. The limits are tested on doubles, before the
    // conversion to int, and a scale small enough to round a side to 0 is refused too.
    const double w = std::round(static_cast<double>(width) * scale);
    const double h = std::round(static_cast<double>(height) * scale);
    if (w < 1 || h < 1 || w > kOffscreenMaxSide || h > kOffscreenMaxSide ||
        w * h > static_cast<double>(kOffscreenMaxPixels)) {
      error = where + ": the picture would be " + std::to_string(static_cast<long long>(w)) + "x" +
              std::to_string(static_cast<long long>(h)) + " pixels (at most " +
              std::to_string(kOffscreenMaxSide) + " a side)";
      return false;
    }
    // From here on the size is the scaled one; Scale is kept beside it for WritePicture and must
    // not be multiplied in again.
    job.Width = static_cast<int>(w);
    job.Height = static_cast<int>(h);
    job.Scale = scale;
    if (!cell(kRotate).empty() && !ParseJobRotation(cell(kRotate), job)) {
      error = where + ": bad rotation \"" + cell(kRotate) + "\" (want X,Y,Z in degrees)";
      return false;
    }
    jobs.push_back(std::move(job));
  }
  return true;
}

// Takes every count-th job: index 1 of 3 over 7 jobs gives positions 1, 4 and 6 is left to index
// 0. Indexes 0 to count - 1 together cover each job once. A count below 1 gives nothing, as a step
// of 0 would never end.
std::vector<BatchJob> ShardJobs(const std::vector<BatchJob>& jobs, int index, int count) {
  std::vector<BatchJob> taken;
  if (count < 1 || index < 0) return taken;
  for (size_t i = static_cast<size_t>(index); i < jobs.size(); i += static_cast<size_t>(count))
    taken.push_back(jobs[i]);
  return taken;
}

CBatchRenderer::CBatchRenderer()
    : Host(std::make_unique<CHeadlessHost>()),
      Surface(std::make_unique<COffscreenSurface>(800, 600)) {
  SetFocusHost(Host.get());
  // Every picture needs the same few large buffers: kept in the heap rather than mapped and
  // unmapped for each job, they are not faulted in and cleared by the system over and over.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

// The surface goes while the host still exists, and the focus host is cleared before the Host
// member is destroyed, so no pointer to it is left set.
CBatchRenderer::~CBatchRenderer() {
  Surface.reset();
  SetFocusHost(nullptr);
}

// The order matters: the template is loaded first, then the data goes into its chart, then the
// rotation is applied, and only then is the picture written. An early return leaves the cause in
// reason, and the window is destroyed on each way out.
bool CBatchRenderer::Render(const BatchJob& job, std::string& reason) {
  reason.clear();
  Host->ClearRecords();
  Host->SetClientRect(ClientRect{0, 0, job.Width, job.Height});
  const std::string outPath = AbsolutePath(job.Out);
  PictureFormat format;
  // Checked before the template is loaded, so a wrong file ending costs no work.
  if (!PictureFormatFromPath(outPath, format)) {
    reason = "the output file must end in .bmp, .jpg, .jpeg or .png";
    return false;
  }
  const std::string templatePath = AbsolutePath(job.Template);
  auto window = std::make_unique<CChartWindow>(nullptr, Host.get());
  if (!window->SetupGL(kDrawingModeGL)) {
    reason = GetErrorString(ERR_FAILED);
    return false;
  }
  if (window->TransferTemplate(0, 1, templatePath.c_str()) != ERR_SUCCESS) {
    reason = job.Template + ": " +
             (Host->Messages().empty() ? std::string(GetErrorString(GetLastErrorCode()))
                                       : OneLine(Host->Messages().back().Text));
    return false;
  }
  // Set again after loading so that the job's size holds from here on, whatever the load did to
  // the client area.
  Host->SetClientRect(ClientRect{0, 0, job.Width, job.Height});
  if (!job.Data.empty()) {
    std::string message;
    if (!ImportCsvFile(*window, AbsolutePath(job.Data), message)) {
      reason = job.Data + ": " + message;
      return false;
    }
  }
  // Without a rotation in the job the chart keeps the one it has after loading.
  if (job.Rotate) {
    if (CChart* chart = window->FirstChart())
      chart->SetRotation(job.RotationX, job.RotationY, job.RotationZ, 0);
  }
  std::ostringstream unused;
  return WritePicture(*window, outPath, format, job.Width, job.Height, 100, Surface.get(), unused,
                      reason, job.Scale);
}

// Returns 0 only when no taken job failed; an unreadable or faulty list gives 1. A shard without
// jobs counts as success.
int RunBatch(const BatchOptions& options, std::ostream& err) {
  std::string text, message;
  std::vector<BatchJob> jobs;
  if (!ReadWholeFile(options.JobsFile, text, message) || !ParseBatchJobs(text, jobs, message)) {
    err << kProgram << ": " << (options.JobsFile == "-" ? "standard input" : options.JobsFile)
        << ": " << message << "\n";
    return 1;
  }
  const std::vector<BatchJob> taken = ShardJobs(jobs, options.ShardIndex, options.ShardCount);
  std::vector<JobResult> results(taken.size());
  CProgress progress(err, taken.size(), options.ProgressBar);
  // Never more workers than jobs: 8 asked for 3 jobs gives 3. Zero or negative requests become 1
  // before the unsigned conversion, and with no jobs the in-process path simply does nothing.
  const size_t workers = std::min<size_t>(static_cast<size_t>(std::max(options.Workers, 1)), taken.size());
  if (workers <= 1)
    RenderInProcess(taken, results, progress);
  else
    RenderInWorkers(taken, workers, results, progress);
  progress.End();

  size_t failed = 0;
  for (const JobResult& result : results)
    if (!result.Done) ++failed;
  err << kProgram << ": " << taken.size() - failed << " done, " << failed << " failed\n";
  // Failures are listed again in job order, since workers report in mixed order and the progress
  // bar shows only their number.
  for (size_t i = 0; i < taken.size(); ++i) {
    if (results[i].Done) continue;
    err << "  job " << taken[i].Number << " (line " << taken[i].Line << ", " << taken[i].Out
        << "): " << results[i].Reason << "\n";
  }
  return failed == 0 ? 0 : 1;
}
