// Pieces of the benchmark program: the pictures, the per-frame timing, the OpenCV comparisons
// and the summary table.
#ifndef UIANIM_BENCH_BENCHSUPPORT_H
#define UIANIM_BENCH_BENCHSUPPORT_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a benchmark picture shows:
//   kDetail: an opaque picture with detail everywhere, a fifth of it in semi-transparent blocks;
//   kPanel: the same detail on a panel with rounded corners inside a soft shadow that fades to
//     transparent at the picture's edges, as a host's panel with its shadow looks. More than a
//     quarter of its pixels are semi-transparent, which is where the premultiplying filters
//     cost.
enum class PictureKind { kDetail, kPanel };
std::vector<uint32_t> BenchPicture(int width, int height, PictureKind kind);
const char* PictureName(PictureKind kind);

// Times of each frame of an animation over the repetitions of one benchmark. A frame's time
// is its median over the repetitions; the worst frame is the largest of them.
class FrameTimes {
 public:
  void Add(size_t frame, double seconds);
  double WorstMedianMs() const;

 private:
  std::vector<std::vector<double>> seconds;  // [frame][repetition]
};

// The counter that carries the worst frame from a benchmark to the table.
constexpr const char* kWorstFrameCounter = "worst_ms";

// Our quad warp and Gaussian blur beside OpenCV's on the same input, one thread.
void RegisterPeerBenchmarks(int width, int height, PictureKind kind, const std::string& suffix);
// The blurs alone.
void RegisterBlurBenchmarks(int width, int height, PictureKind kind, const std::string& suffix);

// The dissolve's random-access floor at this size: per frame, the draws the dissolve makes
// in it (discarded ones included), each reading one mark byte and copying one pixel between
// two picture-sized buffers at the drawn position.
void RegisterDissolveFloor(int width, int height, const std::string& suffix);

// Prints every run as the console reporter does and keeps the per-frame times, then prints
// one table: type, class, direction, ms per frame and worst frame at each size, x floor, and
// the ratios of the targets.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // mode: what the run measures (the build, the paths and the vector code), printed with the
  // table.
  explicit TableReporter(std::string mode);
  void ReportRuns(const std::vector<Run>& runs) override;
  // sizes: the suffixes of the benchmark names (such as "1920x1080"), pictures: what each shows.
  void PrintTable(const std::vector<std::string>& sizeNames,
                  const std::vector<PictureKind>& pictures) const;
  bool Failed() const { return failed; }

 private:
  double Ms(const std::string& name) const;
  double WorstMs(const std::string& name) const;

  std::map<std::string, double> milliseconds;  // per frame or iteration; negative when skipped
  std::map<std::string, double> worstMilliseconds;
  std::string mode;
  bool failed = false;
};

#endif  // UIANIM_BENCH_BENCHSUPPORT_H
