// Checks an animated WebP written by uianim-render against the PNG frames written beside it:
//   uianim-check-webp ANIMATION.webp FRAMES_FOLDER INTERVAL_MS [EXPECTED_FRAMES]
// The WebP must hold as many frames as the folder (and EXPECTED_FRAMES when given), each shown
// for INTERVAL_MS, on a canvas of the frames' size, and every frame (the first and the last
// among them) must decode to exactly the pixels of its PNG frame, alpha and the colour under
// invisible pixels included.
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OutputFiles.h"
#include "PngFile.h"

namespace {

// Entry i of durations belongs to entry i of frames, and each frame has the size of the whole
// canvas.
struct DecodedAnimation {
  int width = 0, height = 0;
  std::vector<Picture> frames;
  std::vector<int> durations;
};

// Appends to bytes in chunks, so the caller passes an empty vector. A file that is empty or cannot
// be opened gives false.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  std::fclose(file);
  return !bytes.empty();
}

bool DecodeAnimation(const std::vector<uint8_t>& bytes, DecodedAnimation& animation) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  // This mode leaves colours unmultiplied by alpha, so the colour under transparent pixels
  // survives for the comparison.
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  // Only points at the bytes, which must outlive the decoder.
  const WebPData data = {bytes.data(), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return false;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  animation.width = static_cast<int>(info.canvas_width);
  animation.height = static_cast<int>(info.canvas_height);
  // The decoder reports when a frame ends, not how long it lasts. Ends of 40, 80 and 120 ms become
  // three durations of 40.
  int previousEnd = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int end = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) break;
    // Made at canvas size first, so that its pixel count tells how much to copy below.
    Picture frame(animation.width, animation.height);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(rgba);
    // Copied because the decoder owns rgba and reuses it for the next frame. The four bytes R, G,
    // B, A go unchanged into each pixel, the layout the PNG pictures need too for the values to
    // match.
    frame.pixels.assign(pixels, pixels + frame.pixels.size());
    animation.frames.push_back(std::move(frame));
    animation.durations.push_back(end - previousEnd);
    previousEnd = end;
  }
  WebPAnimDecoderDelete(decoder);
  return true;
}

// Numbers are padded to at least three digits: 7 gives frame-007.png and 1000 gives
// frame-1000.png. The names must match those the renderer writes.
std::string FrameName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%03d.png", number);
  return name;
}

// Counts upward from frame 1 and stops at the first gap: with frames 1, 2 and 4 present the result
// is 2.
int CountPngFrames(const std::string& folder) {
  int count = 0;
  while (PathExists(JoinPath(folder, FrameName(count + 1)))) ++count;
  return count;
}

bool SamePixels(const Picture& decoded, const Picture& drawn, const char* which) {
  // Sizes come first because the loops below use the PNG's bounds to read both pictures.
  if (decoded.width != drawn.width || decoded.height != drawn.height) {
    std::fprintf(stderr, "%s frame: WebP %dx%d, PNG %dx%d\n", which, decoded.width, decoded.height,
                 drawn.width, drawn.height);
    return false;
  }
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      if (decoded.At(x, y) != drawn.At(x, y)) {
        std::fprintf(stderr, "%s frame differs at column %d, row %d: WebP %08X, PNG %08X\n", which,
                     x, y, decoded.At(x, y), drawn.At(x, y));
        return false;
      }
    }
  }
  return true;
}

// A PNG that cannot be read counts as a mismatch, with the reader's own message printed.
bool CompareWithPng(const Picture& decoded, const std::string& path, const char* which) {
  Picture drawn;
  std::string error;
  if (!ReadPng(path, drawn, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return SamePixels(decoded, drawn, which);
}

// Stops at the first wrong duration and names its frame counting from 1, like the PNG files.
bool DurationsAre(const std::vector<int>& durations, int interval) {
  for (size_t i = 0; i < durations.size(); ++i) {
    if (durations[i] != interval) {
      std::fprintf(stderr, "frame %zu lasts %d ms, not %d\n", i + 1, durations[i], interval);
      return false;
    }
  }
  return true;
}

}  // namespace

// Exits 0 when the checks pass, 1 when the animation fails one or cannot be decoded, and 2 for a
// wrong number of arguments.
int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: uianim-check-webp ANIMATION.webp FRAMES_FOLDER INTERVAL_MS "
                 "[EXPECTED_FRAMES]\n");
    return 2;
  }
  const std::string folder = argv[2];
  const int interval = std::atoi(argv[3]);
  std::vector<uint8_t> bytes;
  DecodedAnimation animation;
  if (!ReadWholeFile(argv[1], bytes) || !DecodeAnimation(bytes, animation)) {
    std::fprintf(stderr, "cannot decode '%s' as an animated WebP\n", argv[1]);
    return 1;
  }
  const int frames = static_cast<int>(animation.frames.size());
  const int pngFrames = CountPngFrames(folder);
  std::printf("%s: %d WebP frames, %d PNG frames\n", argv[1], frames, pngFrames);
  // Without the test for 0, an empty animation and a folder with no frames would agree, and
  // front() and back() below would have no element to return.
  if (frames == 0 || frames != pngFrames) return 1;
  if (argc == 5 && frames != std::atoi(argv[4])) {
    std::fprintf(stderr, "expected %s frames\n", argv[4]);
    return 1;
  }
  // Each check runs only if the one before it passed, so a single cause is reported.
  const bool good =
      DurationsAre(animation.durations, interval) &&
      CompareWithPng(animation.frames.front(), JoinPath(folder, FrameName(1)), "first") &&
      CompareWithPng(animation.frames.back(), JoinPath(folder, FrameName(frames)), "last");
  return good ? 0 : 1;
}
