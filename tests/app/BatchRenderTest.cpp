/*
 * Tests batch rendering at three levels: the job list parser and the sharding on their own,
 * RunRenderCommand inside the test process, and the velmar-render program started through a shell.
 * The fixture writes a template, data files and a job list with two good and two broken jobs into
 * a scratch directory. The in-process batch and the one with worker processes are held to the same
 * expectations, and pictures made in different ways are compared byte by byte.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchRender.h"
#include "app/RenderCommand.h"
#include "render/BmpCodec.h"
#include "support/TempDirectory.h"

namespace {

// The assertion leaves only this function, so a test that calls it runs on after a failed open,
// though it is marked as failed.
void WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Opened in binary mode, since the pictures are compared byte for byte. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// velmar-render built beside the tests; empty when it is not there.
std::string RenderProgram() {
  char self[PATH_MAX] = "";
  // readlink writes no terminating zero, so the length it returns bounds the string below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string program(self, static_cast<size_t>(n));
  // Two cuts, first the test program's name and then its directory: /build/tests/unit becomes
  // /build/tests, then /build, and the result is /build/velmar-render.
  program = program.substr(0, program.rfind('/'));
  program = program.substr(0, program.rfind('/')) + "/velmar-render";
  return access(program.c_str(), X_OK) == 0 ? program : std::string();
}

class BatchRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty Dir the paths below would start at the root directory.
    ASSERT_FALSE(Dir.empty());
    std::ostringstream out, err;
    ASSERT_EQ(RunRenderCommand({"--type", "bar", "--save-template", Dir + "/bar.kpx"}, out, err), 0)
        << err.str();
    WriteFile(Dir + "/sales.csv", "Month,North,South\nJan,12,7\nFeb,15,9\n");
    // The row for Feb lacks its second field, which is what makes job 3 fail.
    WriteFile(Dir + "/broken.csv", "Month,North\nJan,12\nFeb\n");
    WriteFile(Dir + "/jobs.csv",
              "template,data,out,size,scale,rotate\n" +
                  Dir + "/bar.kpx," + Dir + "/sales.csv," + Dir + "/a.bmp,160x120,,\n" +
                  Dir + "/missing.kpx,," + Dir + "/b.bmp,,,\n" +
                  Dir + "/bar.kpx," + Dir + "/broken.csv," + Dir + "/c.bmp,,,\n" +
                  Dir + "/bar.kpx,," + Dir + "/d.bmp,80x60,2,\"10,20,0\"\n");
  }

  // Shared by the in-process run and the worker run, so both must give the same exit code, the
  // same totals and the same wording for each failed job.
  void ExpectTheBrokenJobsNamedAndTheOthersRendered(int code, const std::string& err) {
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("2 done, 2 failed"), std::string::npos) << err;
    EXPECT_NE(err.find("job 2 (line 3, " + Dir + "/b.bmp): " + Dir + "/missing.kpx: "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("job 3 (line 4, " + Dir + "/c.bmp): " + Dir +
                       "/broken.csv: line 3, column 2: the row has 1 fields where the header has 2"),
              std::string::npos)
        << err;
    // The second picture is 80x60 at scale 2, hence 160 by 120 pixels, the same as the first.
    for (const auto& [name, width, height] :
         {std::tuple{"/a.bmp", 160, 120}, std::tuple{"/d.bmp", 160, 120}}) {
      auto picture = LoadBmpAsRgb((Dir + name).c_str());
      ASSERT_NE(picture, nullptr) << name;
      EXPECT_EQ(picture->Width, width);
      EXPECT_EQ(picture->Height, height);
    }
    // A failed job must leave no output file behind.
    EXPECT_NE(access((Dir + "/b.bmp").c_str(), F_OK), 0);
    EXPECT_NE(access((Dir + "/c.bmp").c_str(), F_OK), 0);
  }

  TempDirectory Scratch;
  // Initialised from Scratch, so it has to be declared after it.
  const std::string Dir = Scratch.Path();
};

TEST_F(BatchRenderTest, ABrokenJobIsNamedAndTheOthersAreRendered) {
  std::ostringstream out, err;
  const int code = RunRenderCommand({"--batch", Dir + "/jobs.csv"}, out, err);
  ExpectTheBrokenJobsNamedAndTheOthersRendered(code, err.str());
  // A picture of the batch is the picture of a run of its own.
  ASSERT_EQ(RunRenderCommand({"--template", Dir + "/bar.kpx", "--data", Dir + "/sales.csv", "--size",
                              "160x120", "--out", Dir + "/single.bmp"},
                             out, err),
            0);
  // Equal bytes show that the jobs of a batch do not influence each other's picture.
  EXPECT_EQ(ReadFile(Dir + "/single.bmp"), ReadFile(Dir + "/a.bmp"));
}

TEST_F(BatchRenderTest, WorkerProcessesRenderTheSameJobs) {
  const std::string program = RenderProgram();
  if (program.empty()) GTEST_SKIP() << "velmar-render is not built";
  const std::string log = Dir + "/log.txt";
  // The messages go to a log file because the shared check searches them as text. The paths stand
  // in single quotes for the shell.
  const int status = std::system(
      ("'" + program + "' --batch '" + Dir + "/jobs.csv' --jobs 3 2>'" + log + "'").c_str());
  // std::system returns a wait status, and WEXITSTATUS has a meaning only after WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status));
  ExpectTheBrokenJobsNamedAndTheOthersRendered(WEXITSTATUS(status), ReadFile(log));
}

TEST(BatchJobsTest, ShardsCoverEveryJobExactlyOnce) {
  std::string list = "template,out\n";
  for (int i = 0; i < 11; ++i) list += "t.kpx,o" + std::to_string(i) + ".bmp\n";
  std::vector<BatchJob> jobs;
  std::string error;
  ASSERT_TRUE(ParseBatchJobs(list, jobs, error)) << error;
  ASSERT_EQ(jobs.size(), 11u);
  // Runs past the 11 jobs on purpose: with 12 or 13 shards at least one stays empty, and the rest
  // must still cover the list.
  for (int count = 1; count <= 13; ++count) {
    // A multiset keeps a number that was handed out twice, so duplicates show up in its size.
    std::multiset<int> seen;
    for (int index = 0; index < count; ++index) {
      // Neighbours in a shard lie count apart: with 3 shards one of them holds jobs 1, 4, 7 and
      // 10.
      const std::vector<BatchJob> shard = ShardJobs(jobs, index, count);
      for (size_t k = 1; k < shard.size(); ++k)
        EXPECT_EQ(shard[k].Number - shard[k - 1].Number, count);
      for (const BatchJob& job : shard) seen.insert(job.Number);
    }
    EXPECT_EQ(seen.size(), jobs.size()) << count;
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(seen.count(n), 1u) << count << " " << n;
  }
}

TEST(BatchJobsTest, BadListsSayWhichLine) {
  const struct {
    const char* Text;
    const char* Says;
  } cases[] = {
      {"", "line 1: the job list is empty"},
      {"template,data\n", "line 1: the job list needs the columns template and out"},
      {"template,out,colour\n", "line 1, column 3: unknown or repeated column \"colour\""},
      {"template,out\nt.kpx\n", "line 2: the row has 1 fields where the header has 2"},
      {"template,out,size\nt.kpx,o.bmp,big\n", "line 2: bad size \"big\""},
      {"template,out,scale\nt.kpx,o.bmp,0\n", "line 2: bad scale \"0\""},
      {"template,out,size,scale\nt.kpx,o.bmp,10000x10000,2\n", "line 2: the picture would be"},
      {"template,out,rotate\nt.kpx,o.bmp,1 2\n", "line 2: bad rotation \"1 2\""},
      {"template,out\nt.kpx,-\n", "line 2: a job needs a template and an output file"},
  };
  for (const auto& c : cases) {
    std::vector<BatchJob> jobs;
    std::string error;
    EXPECT_FALSE(ParseBatchJobs(c.Text, jobs, error)) << c.Text;
    // rfind with position 0 matches only at the start, so a case may give just the beginning of
    // the message.
    EXPECT_EQ(error.rfind(c.Says, 0), 0u) << error;
  }
  // The accepted form differs from the other lists: semicolons, the columns in another order, and
  // spaces inside the rotation. Without a size column a scale of 1.5 yields 1200 by 900, so the
  // base size is 800 by 600.
  std::vector<BatchJob> jobs;
  std::string error;
  ASSERT_TRUE(ParseBatchJobs("out;template;scale;rotate\no.jpg;t.kpx;1.5;10 20 30\n", jobs, error))
      << error;
  EXPECT_EQ(jobs[0].Width, 1200);
  EXPECT_EQ(jobs[0].Height, 900);
  EXPECT_TRUE(jobs[0].Rotate);
  EXPECT_FLOAT_EQ(jobs[0].RotationZ, 30.0f);
}

TEST_F(BatchRenderTest, DataAndPictureGoThroughStandardStreams) {
  std::ostringstream out, err;
  // The name "-" has no ending that could tell the picture format, so the command must refuse it
  // without --format.
  EXPECT_EQ(RunRenderCommand({"--type", "bar", "--out", "-"}, out, err), kRenderExitUsage);
  EXPECT_NE(err.str().find("--out - (standard output) needs --format"), std::string::npos);

  // Separate streams, because anything printed to the output besides the picture would break the
  // byte comparison below.
  std::ostringstream picture, messages;
  ASSERT_EQ(RunRenderCommand({"--template", Dir + "/bar.kpx", "--data", Dir + "/sales.csv", "--size",
                              "160x120", "--out", "-", "--format", "bmp"},
                             picture, messages),
            0)
      << messages.str();
  ASSERT_EQ(RunRenderCommand({"--template", Dir + "/bar.kpx", "--data", Dir + "/sales.csv", "--size",
                              "160x120", "--out", Dir + "/file.bmp"},
                             out, err),
            0);
  EXPECT_EQ(picture.str(), ReadFile(Dir + "/file.bmp"));

  // Placed after the in-process checks, so those run even where the program is not built.
  const std::string program = RenderProgram();
  if (program.empty()) GTEST_SKIP() << "velmar-render is not built";
  // Here the shell connects real files to standard input and output, so both the data and the
  // picture pass through the program's own streams.
  const int status = std::system(("'" + program + "' --template '" + Dir + "/bar.kpx' --size 160x120 --data - --out - --format bmp < '" +
                                  Dir + "/sales.csv' > '" + Dir + "/piped.bmp'")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(Dir + "/piped.bmp"), ReadFile(Dir + "/file.bmp"));
}

}  // namespace
