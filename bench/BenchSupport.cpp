#include "BenchSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "frame/Factory.h"
#include "projection/Geometry.h"
#include "projection/QuadBuilders.h"
#include "projection/Warp.h"

std::vector<uint32_t> BenchPicture(int width, int height) {
  std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t r = (x * 7 + y) & 0xFF, g = (y * 5) & 0xFF, b = (x ^ y) & 0xFF;
      const uint32_t a = ((x / 16 + y / 16) % 5 == 0) ? 128 : 255;
      picture[static_cast<size_t>(y) * width + x] = r | (g << 8) | (b << 16) | (a << 24);
    }
  }
  return picture;
}

namespace {

// A full-frame card turned 30 degrees about its vertical centre line.
QuadF TurnedCard(int width, int height) {
  const RectF rect{0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1)};
  Camera camera;
  camera.ResetTransform();
  SetRotationY(camera.transform, FrameAngle(-1, 6));
  QuadF quad;
  ProjectRect(rect, RectCenter(rect), camera, quad);
  return quad;
}

void OurWarp(benchmark::State& state, int width, int height) {
  const std::vector<uint32_t> source = BenchPicture(width, height);
  std::vector<uint32_t> target(source.size());
  const QuadF quad = TurnedCard(width, height);
  for (auto _ : state) {
    WarpToQuad(quad, RectI{0, 0, width - 1, height - 1}, source.data(), RectI{0, 0, width, height},
               target.data(), 0, 1);
    benchmark::DoNotOptimize(target.data());
  }
}

void OpenCvWarp(benchmark::State& state, int width, int height) {
  cv::setNumThreads(1);
  std::vector<uint32_t> pixels = BenchPicture(width, height);
  const cv::Mat source(height, width, CV_8UC4, pixels.data());
  cv::Mat target(height, width, CV_8UC4);
  const QuadF quad = TurnedCard(width, height);
  const cv::Point2f from[4] = {
      {0, 0}, {float(width - 1), 0}, {float(width - 1), float(height - 1)}, {0, float(height - 1)}};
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

void OpenCvBlur(benchmark::State& state, int width, int height) {
  cv::setNumThreads(1);
  std::vector<uint32_t> pixels = BenchPicture(width, height);
  const cv::Mat source(height, width, CV_8UC4, pixels.data());
  cv::Mat target(height, width, CV_8UC4);
  for (auto _ : state) {
    cv::GaussianBlur(source, target, cv::Size(19, 19), 2.0, 2.0);
    benchmark::DoNotOptimize(target.data);
  }
}

}  // namespace

void RegisterPeerBlur(int width, int height, const std::string& suffix);

void RegisterPeerBenchmarks(int width, int height, const std::string& suffix) {
  benchmark::RegisterBenchmark(("warp/ours" + suffix).c_str(), OurWarp, width, height)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("warp/opencv" + suffix).c_str(), OpenCvWarp, width, height)
      ->Unit(benchmark::kMillisecond);
  RegisterPeerBlur(width, height, suffix);
  benchmark::RegisterBenchmark(("blur/opencv" + suffix).c_str(), OpenCvBlur, width, height)
      ->Unit(benchmark::kMillisecond);
}

TableReporter::TableReporter(std::string mode)
    : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular), mode(std::move(mode)) {}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration) continue;
    std::string name = run.benchmark_name();
    const std::string manual = "/manual_time";
    if (name.size() > manual.size() &&
        name.compare(name.size() - manual.size(), manual.size(), manual) == 0) {
      name.erase(name.size() - manual.size());
    }
    if (run.error_occurred) {
      milliseconds[name] = -1;
      if (name.rfind("effect/", 0) == 0) failed = true;
      continue;
    }
    milliseconds[name] =
        run.iterations ? run.real_accumulated_time * 1000.0 / static_cast<double>(run.iterations)
                       : -1;
  }
}

double TableReporter::Ms(const std::string& name) const {
  const auto found = milliseconds.find(name);
  return found == milliseconds.end() ? -1 : found->second;
}

void TableReporter::PrintTable(const std::vector<std::string>& sizeNames) const {
  std::printf("\n%s, ms per frame, x floor = multiple of memset + memcpy of one frame\n",
              mode.c_str());
  std::printf("%-5s %-24s %-4s", "type", "class", "dir");
  for (const std::string& size : sizeNames)
    std::printf(" %12s %8s", (size + " ms").c_str(), "x floor");
  std::printf("\n");
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    for (const char* direction : {"in", "out"}) {
      std::printf("%-5u %-24s %-4s", type, FindEffectClass(type)->className, direction);
      for (const std::string& size : sizeNames) {
        const double ms = Ms("effect/" + std::to_string(type) + "/" + direction + "/" + size);
        const double floor = Ms("floor/memset+memcpy/" + size);
        if (ms < 0) {
          std::printf(" %12s %8s", "n/a", "");
        } else {
          std::printf(" %12.3f %8.2f", ms, floor > 0 ? ms / floor : 0.0);
        }
      }
      std::printf("\n");
    }
  }
  for (const std::string& size : sizeNames) {
    const double warp = Ms("warp/ours/" + size), warpPeer = Ms("warp/opencv/" + size);
    const double blur = Ms("blur/ours/" + size), blurPeer = Ms("blur/opencv/" + size);
    std::printf("%s: floor memcpy %.3f ms, memset+memcpy %.3f ms\n", size.c_str(),
                Ms("floor/memcpy/" + size), Ms("floor/memset+memcpy/" + size));
    std::printf("%s: warp %.3f ms vs OpenCV warpPerspective %.3f ms: ratio %.2f\n", size.c_str(),
                warp, warpPeer, warpPeer > 0 ? warp / warpPeer : 0.0);
    std::printf("%s: blur r=9 %.3f ms vs OpenCV GaussianBlur 19x19 %.3f ms: ratio %.2f\n",
                size.c_str(), blur, blurPeer, blurPeer > 0 ? blur / blurPeer : 0.0);
  }
}
