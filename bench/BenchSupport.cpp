/*
 * Draws the synthetic pictures, times our warp and OpenCV's warp and blur on them, and turns the
 * results of a whole run into a summary table. Results travel by name: a benchmark is registered
 * under a string such as "effect/42/in/1920x1080", ReportRuns stores its time and counters under
 * that string, and PrintTable builds the same string again to look them up. A name changed on one
 * side only therefore shows up as a missing result, not as an error. Missing and failed results
 * are both -1, which the printing code tests for or passes on. PrintTable has to come after the
 * benchmarks have run.
 */
#include "BenchSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "frame/Factory.h"
#include "projection/Geometry.h"
#include "projection/QuadBuilders.h"
#include "projection/Warp.h"

namespace {

// Red is the low byte and alpha the high one. Alpha is constant over blocks of 16 x 16 pixels and
// is 128 where the block's column plus row divides by 5: pixel (0, 0) gets 128, pixel (16, 0) gets
// 255.
uint32_t DetailPixel(int x, int y) {
  const uint32_t r = (x * 7 + y) & 0xFF, g = (y * 5) & 0xFF, b = (x ^ y) & 0xFF;
  const uint32_t a = ((x / 16 + y / 16) % 5 == 0) ? 128 : 255;
  return r | (g << 8) | (b << 16) | (a << 24);
}

// Signed distance from (x, y) to a rectangle with rounded corners, negative inside.
double RoundedBoxDistance(double x, double y, double halfWidth, double halfHeight, double radius) {
  // qx and qy are measured from the inner box that the corner circles are centred on. For half
  // sizes 100 and 50 with radius 10, the point (100, 0) has qx 10 and qy -40, so outside is 10 and
  // the result 0, on the edge; the centre gives -40 - 10 = -50.
  const double qx = std::fabs(x) - (halfWidth - radius);
  const double qy = std::fabs(y) - (halfHeight - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The panel: detail inside a rounded rectangle, its edge smoothed over one pixel, around it a
// dark shadow whose alpha falls from kShadowAlpha to 0 over the margin.
uint32_t PanelPixel(int x, int y, int width, int height) {
  constexpr double kShadowAlpha = 120;
  constexpr uint32_t kShadowColour = 0x202020;
  // The division is in integers: 1920x1080 gives a margin of 40 and a radius of 24. The lower
  // limit of 2 keeps the later division by margin valid for tiny pictures.
  const double margin = std::max(2, std::min(width, height) / 27);
  const double radius = std::max(1.0, 0.6 * margin);
  // Adding 0.5 takes the pixel's centre, so the panel comes out symmetrical about the middle of
  // the picture.
  const double distance = RoundedBoxDistance(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0,
                                             width / 2.0 - margin, height / 2.0 - margin, radius);
  const uint32_t detail = DetailPixel(x, y);
  if (distance <= -0.5) return detail;
  if (distance < 0.5) {
    // Only alpha is blended across the edge; the colour stays the detail's. At distance 0 an
    // opaque pixel gets 0.5 * 255 + 0.5 * 120 = 187.5, stored as 187.
    const double cover = 0.5 - distance;
    const double alpha = cover * (detail >> 24) + (1 - cover) * kShadowAlpha;
    return (detail & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
  }
  // Past the margin, as in the picture's corners, the clamp holds the alpha at 0. The square makes
  // the shadow fall quickly at first: halfway out the alpha is 120 * 0.25 = 30.
  const double fall = std::max(0.0, 1 - distance / margin);
  return kShadowColour | static_cast<uint32_t>(kShadowAlpha * fall * fall) << 24;
}

}  // namespace

std::vector<uint32_t> BenchPicture(int width, int height, PictureKind kind) {
  std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture[static_cast<size_t>(y) * width + x] =
          kind == PictureKind::kPanel ? PanelPixel(x, y, width, height) : DetailPixel(x, y);
    }
  }
  return picture;
}

const char* PictureName(PictureKind kind) {
  return kind == PictureKind::kPanel ? "panel" : "detail";
}

void FrameTimes::Add(size_t frame, double frameSeconds) {
  // Frames may arrive in any order. A frame number that is passed over leaves an empty list, which
  // WorstMedianMs skips.
  if (seconds.size() <= frame) seconds.resize(frame + 1);
  seconds[frame].push_back(frameSeconds);
}

double FrameTimes::WorstMedianMs() const {
  double worst = 0;
  // Each list is copied because nth_element reorders it, and this method is const.
  for (std::vector<double> repetitions : seconds) {
    if (repetitions.empty()) continue;
    const size_t middle = repetitions.size() / 2;
    std::nth_element(repetitions.begin(), repetitions.begin() + middle, repetitions.end());
    double median = repetitions[middle];
    if (repetitions.size() % 2 == 0) {
      // nth_element has put nothing larger than the upper middle value before it, so the largest
      // of those is the lower middle value. The times 4, 1, 3, 2 give 3 and 2, hence a median of
      // 2.5.
      median = (median + *std::max_element(repetitions.begin(), repetitions.begin() + middle)) / 2;
    }
    worst = std::max(worst, median);
  }
  return worst * 1000;
}

namespace {

// A full-frame card turned 30 degrees about its vertical centre line.
QuadF TurnedCard(int width, int height) {
  // The far edges are the indices of the last column and row, the same corners OpenCvWarp names as
  // its source points, so both warps map the same rectangle.
  const RectF rect{0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1)};
  Camera camera;
  camera.ResetTransform();
  SetRotationY(camera.transform, FrameAngle(-1, 6));
  QuadF quad;
  ProjectRect(rect, RectCenter(rect), camera, quad);
  return quad;
}

void OurWarp(benchmark::State& state, int width, int height, PictureKind kind) {
  const std::vector<uint32_t> source = BenchPicture(width, height, kind);
  std::vector<uint32_t> target(source.size());
  const QuadF quad = TurnedCard(width, height);
  for (auto _ : state) {
    WarpToQuad(quad, RectI{0, 0, width - 1, height - 1}, source.data(), RectI{0, 0, width, height},
               target.data(), 0, 1);
    benchmark::DoNotOptimize(target.data());
  }
}

void OpenCvWarp(benchmark::State& state, int width, int height, PictureKind kind) {
  // OpenCV would otherwise spread the work over several threads, and the comparison is between
  // single threads.
  cv::setNumThreads(1);
  std::vector<uint32_t> pixels = BenchPicture(width, height, kind);
  // This Mat only refers to the vector's memory and does not own it, so pixels must outlive it.
  const cv::Mat source(height, width, CV_8UC4, pixels.data());
  cv::Mat target(height, width, CV_8UC4);
  const QuadF quad = TurnedCard(width, height);
  const cv::Point2f from[4] = {
      {0, 0}, {float(width - 1), 0}, {float(width - 1), float(height - 1)}, {0, float(height - 1)}};
  // The corners must be in the same order as in from: top left, top right, bottom right, bottom
  // left. The mapping is solved from these pairs, once and outside the timed loop.
  const cv::Point2f to[4] = {{quad.p0.x, quad.p0.y},
                             {quad.p1.x, quad.p1.y},
                             {quad.p2.x, quad.p2.y},
                             {quad.p3.x, quad.p3.y}};
  const cv::Mat mapping = cv::getPerspectiveTransform(from, to);
  for (auto _ : state) {
    cv::warpPerspective(source, target, mapping, target.size(), cv::INTER_NEAREST,
                        cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
    benchmark::DoNotOptimize(target.data);
  }
}

void OpenCvBlur(benchmark::State& state, int width, int height, PictureKind kind) {
  cv::setNumThreads(1);
  std::vector<uint32_t> pixels = BenchPicture(width, height, kind);
  const cv::Mat source(height, width, CV_8UC4, pixels.data());
  cv::Mat target(height, width, CV_8UC4);
  for (auto _ : state) {
    // A kernel of 19 is 2 * 9 + 1, so it has the reach and the sigma of our blur at radius 9.
    cv::GaussianBlur(source, target, cv::Size(19, 19), 2.0, 2.0);
    benchmark::DoNotOptimize(target.data);
  }
}

}  // namespace

// Defined in blur_bench.cpp and declared in no header. The two signatures have to be kept alike by
// hand, or the program does not link.
void RegisterPeerBlur(int width, int height, PictureKind kind, const std::string& suffix);

// The suffix begins with a slash, as in "/1920x1080" or "/1920x1080/detail", and PrintTable looks
// for exactly these names.
void RegisterBlurBenchmarks(int width, int height, PictureKind kind, const std::string& suffix) {
  RegisterPeerBlur(width, height, kind, suffix);
  benchmark::RegisterBenchmark(("blur/opencv" + suffix).c_str(), OpenCvBlur, width, height, kind)
      ->Unit(benchmark::kMillisecond);
}

void RegisterPeerBenchmarks(int width, int height, PictureKind kind, const std::string& suffix) {
  benchmark::RegisterBenchmark(("warp/ours" + suffix).c_str(), OurWarp, width, height, kind)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("warp/opencv" + suffix).c_str(), OpenCvWarp, width, height, kind)
      ->Unit(benchmark::kMillisecond);
  RegisterBlurBenchmarks(width, height, kind, suffix);
}

TableReporter::TableReporter(std::string mode)
    : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular), mode(std::move(mode)) {}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregates such as a mean over repetitions carry the same function name and would overwrite
    // the measured run.
    if (run.run_type != Run::RT_Iteration) continue;
    // The name as registered, without what Google Benchmark appends (iterations, manual time).
    const std::string name = run.run_name.function_name;
    if (run.error_occurred) {
      milliseconds[name] = -1;
      // Only a failed effect or first frame makes the program's exit status a failure. A floor or
      // an OpenCV comparison that fails just leaves its figures missing.
      if (name.rfind("effect/", 0) == 0 || name.rfind("first/", 0) == 0) failed = true;
      continue;
    }
    milliseconds[name] =
        run.iterations ? run.real_accumulated_time * 1000.0 / static_cast<double>(run.iterations)
                       : -1;
    for (const auto& counter : run.counters) counters[name][counter.first] = counter.second.value;
  }
}

double TableReporter::Ms(const std::string& name) const {
  const auto found = milliseconds.find(name);
  return found == milliseconds.end() ? -1 : found->second;
}

double TableReporter::Counter(const std::string& name, const char* counter) const {
  const auto found = counters.find(name);
  if (found == counters.end()) return -1;
  const auto value = found->second.find(counter);
  return value == found->second.end() ? -1 : value->second;
}

namespace {

// What a type's mean per frame is held against: the copy floor (memset + memcpy) for the
// types that move whole runs of pixels, the random-access floor for the dissolve. Every frame
// of every type has the same budget at a size.
enum class TypeClass { kCopy, kDissolve, kWarp, kFilter };

// The ranges include both ends and do not overlap, so the order of the tests does not matter. A
// type listed nowhere counts as a warp and is held to that class's multiple.
TypeClass ClassOf(uint32_t type) {
  const auto in = [type](uint32_t first, uint32_t last) { return type >= first && type <= last; };
  if (type == 42) return TypeClass::kDissolve;
  if (type == 62 || in(72, 74)) return TypeClass::kFilter;
  // Mosaic, slides, band slides, blinds, wipes, spring slides, fade, noise, soft wipes, damped
  // slides, stack.
  if (in(5, 24) || type == 29 || in(34, 37) || in(64, 71) || in(77, 80)) return TypeClass::kCopy;
  return TypeClass::kWarp;
}

// The largest multiple of its floor a type may take on average, if any.
double FloorTarget(TypeClass kind) {
  // The result 0 means no target, which PrintTable tests before comparing. The multiples are also
  // written out in the table's introduction and have to be changed there too.
  switch (kind) {
    case TypeClass::kCopy:
      return 1.25;
    case TypeClass::kDissolve:
      return 1.5;
    case TypeClass::kWarp:
      return 5;
    case TypeClass::kFilter:
      break;
  }
  return 0;
}

const char* ClassName(TypeClass kind) {
  switch (kind) {
    case TypeClass::kCopy:
      return "copy";
    case TypeClass::kDissolve:
      return "random";
    case TypeClass::kWarp:
      return "warp";
    case TypeClass::kFilter:
      break;
  }
  return "filter";
}

// The pixels of a size named "WxH".
double PixelsOf(const std::string& size) {
  int width = 0, height = 0;
  return std::sscanf(size.c_str(), "%dx%d", &width, &height) == 2
             ? static_cast<double>(width) * height
             : -1;
}

double Ratio(double value, double floor) {
  // A missing value or floor gives -1, which is below every target and so cannot raise a flag.
  return value >= 0 && floor > 0 ? value / floor : -1;
}

}  // namespace

void TableReporter::PrintTable(const std::vector<TableSize>& sizes) const {
  std::printf(
      "\n%s. ms = mean per frame; worst = the slowest frame, each frame's time its median"
      " over the repetitions; x floor = mean over the floor of the type's class (copy:"
      " memset + memcpy of one frame, random: the dissolve's random-access floor);"
      " OVER = the worst frame above the size's frame budget or the mean above the class's"
      " multiple (copy 1.25, random 1.5, warp 5); first = AddAnimation to the first"
      " OnAnimationStep, median over the plays, LATE above the size's first-frame budget;"
      " mem = peak heap held by the animation over its play beyond the host's buffer (its"
      " snapshot included), in pictures (width x height x 4 bytes)\n",
      mode.c_str());
  for (const TableSize& size : sizes) {
    std::printf("%s: %s picture, frame budget %.1f ms", size.name.c_str(),
                PictureName(size.picture), size.frameBudgetMs);
    if (size.firstFrameBudgetMs > 0) {
      std::printf(", first-frame budget %.1f ms", size.firstFrameBudgetMs);
    }
    std::printf("\n");
  }
  std::printf("%-5s %-24s %-4s %-6s", "type", "class", "dir", "kind");
  for (const TableSize& size : sizes) {
    // The empty headings hold the places of the OVER and LATE flags. The widths here must match
    // those of the rows below, including the rows printed as n/a.
    std::printf(" %12s %8s %7s %4s %8s %4s %5s", (size.name + " ms").c_str(), "worst", "x floor",
                "", "first", "", "mem");
  }
  std::printf("\n");
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    const TypeClass kind = ClassOf(type);
    for (const char* direction : {"in", "out"}) {
      std::printf("%-5u %-24s %-4s %-6s", type, FindEffectClass(type)->className, direction,
                  ClassName(kind));
      for (const TableSize& size : sizes) {
        const std::string suffix = std::to_string(type) + "/" + direction + "/" + size.name;
        const std::string name = "effect/" + suffix;
        const double ms = Ms(name), worst = WorstMs(name);
        // Warps and filters are also divided by the copy floor. For filters the ratio is only
        // shown, since they have no multiple to keep.
        const double floor = Ms(kind == TypeClass::kDissolve ? "floor/dissolve/" + size.name
                                                             : "floor/memset+memcpy/" + size.name);
        if (ms < 0) {
          std::printf(" %12s %8s %7s %4s", "n/a", "", "", "");
        } else {
          const double ratio = Ratio(ms, floor);
          // One slow frame is enough for the flag even if the mean is fine, and the reverse. At a
          // budget of 8.3 ms a copy type with a worst frame of 5 ms is still flagged if its mean
          // is 1.3 times the floor.
          const bool over =
              worst > size.frameBudgetMs || (FloorTarget(kind) > 0 && ratio > FloorTarget(kind));
          std::printf(" %12.3f %8.3f %7.2f %4s", ms, worst, ratio, over ? "OVER" : "");
        }
        const double first = Counter("first/" + suffix, kFirstFrameCounter);
        const double memory = Counter("first/" + suffix, kMemoryCounter);
        // A first-frame budget of 0 means there is none, so such a size is never marked LATE.
        const bool late = size.firstFrameBudgetMs > 0 && first > size.firstFrameBudgetMs;
        if (first < 0) {
          std::printf(" %8s %4s", "n/a", "");
        } else {
          std::printf(" %8.3f %4s", first, late ? "LATE" : "");
        }
        if (memory < 0) {
          std::printf(" %5s", "n/a");
        } else {
          std::printf(" %5.2f", memory);
        }
      }
      std::printf("\n");
    }
  }
  for (const TableSize& tableSize : sizes) {
    const std::string& size = tableSize.name;
    if (Ms("floor/memcpy/" + size) < 0) continue;  // only the first frames ran at this size

    std::printf(
        "%s: floor memcpy %.3f ms, memset+memcpy %.3f ms, dissolve random access %.3f ms"
        " (worst frame %.3f ms)\n",
        size.c_str(), Ms("floor/memcpy/" + size), Ms("floor/memset+memcpy/" + size),
        Ms("floor/dissolve/" + size), WorstMs("floor/dissolve/" + size));
    for (const char* direction : {"in", "out"}) {
      const double ms = Ms("effect/42/" + std::string(direction) + "/" + size);
      std::printf("%s: dissolve %s %.3f ms vs its random-access floor: ratio %.2f\n", size.c_str(),
                  direction, ms, Ratio(ms, Ms("floor/dissolve/" + size)));
    }
    std::printf(
        "%s: fresh pages of one picture %.3f ms (the first write of a block the system"
        " hands out anew)\n",
        size.c_str(), Ms("floor/fresh-pages/" + size));
    // The floor was measured on 400 x 300 = 120000 pixels and is scaled by area: 1920x1080 has
    // 17.28 times as many, so 1 ms there becomes 17.28 ms here. If the floor did not run, the
    // product is negative and the ratio becomes -1.
    const double whirlpoolFloor = Ms("floor/whirlpool-in-cache") * PixelsOf(size) /
                                  (kWhirlpoolFloorWidth * kWhirlpoolFloorHeight);
    for (const char* direction : {"in", "out"}) {
      const std::string name = "effect/62/" + std::string(direction) + "/" + size;
      std::printf(
          "%s: whirlpool %s %.3f ms, worst frame %.3f ms, vs its heaviest frame's arithmetic in"
          " cache %.3f ms: ratio %.2f (worst)\n",
          size.c_str(), direction, Ms(name), WorstMs(name), whirlpoolFloor,
          Ratio(WorstMs(name), whirlpoolFloor));
    }
    const double warp = Ms("warp/ours/" + size), warpPeer = Ms("warp/opencv/" + size);
    std::printf("%s: warp %.3f ms vs OpenCV warpPerspective %.3f ms: ratio %.2f\n", size.c_str(),
                warp, warpPeer, Ratio(warp, warpPeer));
    // The blur on the size's own picture, and on the detail picture where that is another.
    const struct {
      std::string suffix;
      const char* picture;
    } blurs[] = {{size, PictureName(tableSize.picture)}, {size + "/detail", "detail"}};
    for (const auto& blurCase : blurs) {
      const double blur = Ms("blur/ours/" + blurCase.suffix);
      const double blurPeer = Ms("blur/opencv/" + blurCase.suffix);
      // A size whose own picture is the detail one has no "/detail" benchmark, so its second entry
      // finds nothing and is left out here.
      if (blur < 0) continue;
      std::printf("%s %s: blur r=9 %.3f ms vs OpenCV GaussianBlur 19x19 %.3f ms: ratio %.2f\n",
                  size.c_str(), blurCase.picture, blur, blurPeer, Ratio(blur, blurPeer));
    }
  }
}
