#include "AnimatedWebp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>

#include "OutputFiles.h"

namespace {

WebPAnimEncoder* NewEncoder(int width, int height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return nullptr;
  options.anim_params.loop_count = 0;
  options.allow_mixed = 0;
  options.minimize_size = 0;
  return WebPAnimEncoderNew(width, height, &options);
}

bool LosslessConfig(WebPConfig& config) {
  if (!WebPConfigInit(&config)) return false;
  config.lossless = 1;
  // Keep the colour under fully transparent pixels, so frames decode to the very bytes drawn.
  config.exact = 1;
  // For lossless coding these only trade file size against time; the pixels are the same.
  config.method = 0;
  config.quality = 10;
  return WebPValidateConfig(&config) != 0;
}

// One transparent pixel, alpha-blended at the canvas corner: a frame that changes nothing.
bool EncodeNothingFrame(WebPMemoryWriter& writer) {
  WebPConfig config;
  WebPPicture pixel;
  if (!LosslessConfig(config) || !WebPPictureInit(&pixel)) return false;
  pixel.use_argb = 1;
  pixel.width = pixel.height = 1;
  const uint8_t transparent[4] = {0, 0, 0, 0};
  pixel.writer = WebPMemoryWrite;
  pixel.custom_ptr = &writer;
  const bool encoded = WebPPictureImportRGBA(&pixel, transparent, 4) && WebPEncode(&config, &pixel);
  WebPPictureFree(&pixel);
  return encoded;
}

bool CopyFrames(WebPMux* from, WebPMux* to, unsigned intervalMs, const WebPData& nothing) {
  int count = 0;
  if (WebPMuxNumChunks(from, WEBP_CHUNK_ANMF, &count) != WEBP_MUX_OK) return false;
  // A single frame comes out of the encoder as a still picture: it becomes frame 1.
  count = std::max(count, 1);
  for (int i = 1; i <= count; ++i) {
    WebPMuxFrameInfo frame;
    if (WebPMuxGetFrame(from, i, &frame) != WEBP_MUX_OK) return false;
    const int repeats =
        frame.id == WEBP_CHUNK_ANMF ? frame.duration / static_cast<int>(intervalMs) : 1;
    frame.duration = static_cast<int>(intervalMs);
    bool pushed = WebPMuxPushFrame(to, &frame, 1) == WEBP_MUX_OK;
    WebPDataClear(&frame.bitstream);
    WebPMuxFrameInfo repeat = {
        nothing,        0,  0, static_cast<int>(intervalMs), WEBP_CHUNK_ANMF, WEBP_MUX_DISPOSE_NONE,
        WEBP_MUX_BLEND, {0}};
    for (int r = 1; pushed && r < repeats; ++r)
      pushed = WebPMuxPushFrame(to, &repeat, 1) == WEBP_MUX_OK;
    if (!pushed) return false;
  }
  return true;
}

// The encoder drops a frame equal to the one before it and lengthens that one instead. The
// file must hold every frame the library drew, each lasting one interval, so each lengthened
// frame is cut back and followed by frames that change nothing, one per dropped frame.
bool RestoreRepeatedFrames(WebPData& animation, int width, int height, unsigned intervalMs) {
  WebPMux* assembled = WebPMuxCreate(&animation, 1);
  WebPMux* restored = WebPMuxNew();
  WebPMemoryWriter nothing;
  WebPMemoryWriterInit(&nothing);
  const WebPMuxAnimParams params = {0, 0};  // transparent background, looping forever
  bool done = assembled && restored && EncodeNothingFrame(nothing) &&
              WebPMuxSetAnimationParams(restored, &params) == WEBP_MUX_OK &&
              WebPMuxSetCanvasSize(restored, width, height) == WEBP_MUX_OK &&
              CopyFrames(assembled, restored, intervalMs, WebPData{nothing.mem, nothing.size});
  WebPData result;
  WebPDataInit(&result);
  done = done && WebPMuxAssemble(restored, &result) == WEBP_MUX_OK;
  if (done) {
    WebPDataClear(&animation);
    animation = result;
  }
  WebPMemoryWriterClear(&nothing);
  WebPMuxDelete(restored);
  WebPMuxDelete(assembled);
  return done;
}

std::string EncoderError(WebPAnimEncoder* encoder) {
  const char* text = encoder ? WebPAnimEncoderGetError(encoder) : nullptr;
  return text && *text ? text : "unknown encoder error";
}

}  // namespace

AnimatedWebp::AnimatedWebp(int width, int height, unsigned intervalMs)
    : encoder(NewEncoder(width, height)), width(width), height(height), intervalMs(intervalMs) {}

AnimatedWebp::~AnimatedWebp() {
  if (encoder) WebPAnimEncoderDelete(encoder);
}

bool AnimatedWebp::Take(const Picture& frame, std::string& error) {
  WebPConfig config;
  if (!encoder || !LosslessConfig(config)) {
    error = "cannot start the WebP encoder";
    return false;
  }
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frame.pixels.data());
  bool added = WebPPictureImportRGBA(&picture, bytes, width * 4) != 0;
  const int timestamp = static_cast<int>(frames * intervalMs);
  added = added && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config) != 0;
  WebPPictureFree(&picture);
  if (!added) {
    error = "cannot encode WebP frame " + std::to_string(frames + 1) + ": " + EncoderError(encoder);
    return false;
  }
  ++frames;
  return true;
}

bool AnimatedWebp::Write(const std::string& path, std::string& error) {
  // The closing call gives the last frame its duration.
  const int end = static_cast<int>(frames * intervalMs);
  WebPData data;
  WebPDataInit(&data);
  if (!encoder || frames == 0 || !WebPAnimEncoderAdd(encoder, nullptr, end, nullptr) ||
      !WebPAnimEncoderAssemble(encoder, &data)) {
    error = "cannot assemble '" + path + "': " + EncoderError(encoder);
    WebPDataClear(&data);
    return false;
  }
  if (!RestoreRepeatedFrames(data, width, height, intervalMs)) {
    error = "cannot assemble '" + path + "': the frames cannot be laid out";
    WebPDataClear(&data);
    return false;
  }
  const bool written = WriteWholeFile(path, data.bytes, data.size, error);
  WebPDataClear(&data);
  return written;
}
