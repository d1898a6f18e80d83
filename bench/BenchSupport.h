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

// The counters that carry the worst frame, the time to the first frame (its median over the
// plays) and the peak memory held (a multiple of the picture's bytes) from a benchmark to the
// table.
constexpr const char* kWorstFrameCounter = "worst_ms";
constexpr const char* kFirstFrameCounter = "first_ms";
constexpr const char* kMemoryCounter = "memory_x";

// For every type and direction ("first/TYPE/DIRECTION" + suffix), the time from AddAnimation
// to the first OnAnimationStep as a host plays it, over `plays` plays; with countMemory also
// the peak memory of one whole play.
void RegisterFirstFrameBenchmarks(int width, int height, PictureKind kind,
                                  const std::string& suffix, int plays, bool countMemory);

// Our quad warp and Gaussian blur beside OpenCV's on the same input, one thread.
void RegisterPeerBenchmarks(int width, int height, PictureKind kind, const std::string& suffix);
// The blurs alone.
void RegisterBlurBenchmarks(int width, int height, PictureKind kind, const std::string& suffix);

// The dissolve's random-access floor at this size: per frame, the draws the dissolve makes
// in it (discarded ones included), each reading one mark byte and copying one pixel between
// two picture-sized buffers at the drawn position.
void RegisterDissolveFloor(int width, int height, const std::string& suffix);

// The first write of a width x height picture's block of fresh pages ("floor/fresh-pages" +
// suffix).
void RegisterFreshPagesFloor(int width, int height, const std::string& suffix);
// The whirlpool's frame at kWhirlpoolFloorStrength on a kWhirlpoolFloorWidth x
// kWhirlpoolFloorHeight picture, angles computed ahead ("floor/whirlpool-in-cache"): its
// arithmetic per pixel, which the table scales to each size.
constexpr int kWhirlpoolFloorWidth = 400;
constexpr int kWhirlpoolFloorHeight = 300;
constexpr float kWhirlpoolFloorStrength = 0.5f;
void RegisterWhirlpoolFloor();

// A size of the table: its name (the suffix of the benchmark names, such as "1920x1080"), what
// its picture shows, the budget of its slowest frame and that of its first frame (0: none).
struct TableSize {
  std::string name;
  PictureKind picture;
  double frameBudgetMs;
  double firstFrameBudgetMs;
};

// Prints every run as the console reporter does and keeps the per-frame times and the
// counters, then prints one table: type, class, direction, and at each size ms per frame,
// worst frame, x floor, time to the first frame and memory held, and the ratios of the
// targets.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // mode: what the run measures (the build, the paths and the vector code), printed with the
  // table.
  explicit TableReporter(std::string mode);
  void ReportRuns(const std::vector<Run>& runs) override;
  void PrintTable(const std::vector<TableSize>& sizes) const;
  bool Failed() const { return failed; }

 private:
  double Ms(const std::string& name) const;
  // A counter of the named benchmark; negative when it has none.
  double Counter(const std::string& name, const char* counter) const;
  double WorstMs(const std::string& name) const { return Counter(name, kWorstFrameCounter); }

  std::map<std::string, double> milliseconds;  // per frame or iteration; negative when skipped
  std::map<std::string, std::map<std::string, double>> counters;
  std::string mode;
  bool failed = false;
};

#endif  // UIANIM_BENCH_BENCHSUPPORT_H
