// Pieces of the benchmark program: the picture, the OpenCV comparisons and the summary table.
#ifndef UIANIM_BENCH_BENCHSUPPORT_H
#define UIANIM_BENCH_BENCHSUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An opaque picture with detail everywhere, some semi-transparent pixels among them.
std::vector<uint32_t> BenchPicture(int width, int height);

// Our quad warp and Gaussian blur beside OpenCV's on the same input, one thread.
void RegisterPeerBenchmarks(int width, int height, const std::string& suffix);

// Prints every run as the console reporter does and keeps the per-iteration times, then
// prints one table: type, class, direction, ms per frame at each size, x floor, and the
// OpenCV ratios.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // mode: what the run measures (the paths and the vector code), printed with the table.
  explicit TableReporter(std::string mode);
  void ReportRuns(const std::vector<Run>& runs) override;
  void PrintTable(const std::vector<std::string>& sizeNames) const;
  bool Failed() const { return failed; }

 private:
  double Ms(const std::string& name) const;

  std::map<std::string, double> milliseconds;  // per iteration; negative when skipped
  std::string mode;
  bool failed = false;
};

#endif  // UIANIM_BENCH_BENCHSUPPORT_H
