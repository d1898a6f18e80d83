/*
 * Loads a PNG or JPEG into a Picture and rescales pictures. ReadPicture checks that the path is a
 * regular file, reads its first bytes and passes the path to the matching decoder, which opens the
 * file afresh. JPEG decoding runs on libjpeg with errors turned into a jump back into DecodeJpeg,
 * and ReadJpeg around it owns the file and the result. ResizePicture works on its own and averages
 * samples through AverageOfSamples.
 */
#include "ImageFile.h"

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "PngFile.h"

namespace {

// Checked after the header and before the pixels are allocated. At 4 bytes a pixel, 16384 x 16384
// already takes 1 GiB.
constexpr JDIMENSION kLargestJpegSide = 16384;

enum class FileKind { Png, Jpeg, Other };

// The length is tested before the bytes are compared, so a file shorter than a signature simply
// counts as Other.
FileKind KindFromSignature(const unsigned char* head, size_t length) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (length >= 8 && std::memcmp(head, kPng, 8) == 0) return FileKind::Png;
  if (length >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return FileKind::Jpeg;
  return FileKind::Other;
}

// libjpeg reports errors through a callback that must not return; it jumps back to ReadJpeg.
struct JpegErrors {
  // Must stay the first member: OnJpegError gets a pointer to this part and casts it to the whole
  // JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr decoder) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(decoder->err);
  (*decoder->err->format_message)(decoder, errors->message);
  std::longjmp(errors->jump, 1);
}

// Written in the C manner on purpose: no object with a destructor may live across the jump.
bool DecodeJpeg(std::FILE* file, Picture& picture, char* message, size_t messageSize) {
  jpeg_decompress_struct decoder;
  JpegErrors errors;
  decoder.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  // Returns 0 when first called and 1 when OnJpegError jumps here. It has to come before the first
  // libjpeg call that can raise an error, otherwise the jump would have no valid target.
  if (setjmp(errors.jump)) {
    std::snprintf(message, messageSize, "%s", errors.message);
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  jpeg_create_decompress(&decoder);
  jpeg_stdio_src(&decoder, file);
  jpeg_read_header(&decoder, TRUE);
  if (decoder.image_width > kLargestJpegSide || decoder.image_height > kLargestJpegSide) {
    std::snprintf(message, messageSize, "too large (at most 16384 x 16384)");
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  decoder.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder);
  picture.width = static_cast<int>(decoder.output_width);
  picture.height = static_cast<int>(decoder.output_height);
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  // The row buffer belongs to the decoder's own memory pool, so destroying the decoder frees it on
  // the error path as well.
  JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder),
                                                JPOOL_IMAGE, decoder.output_width * 3, 1);
  while (decoder.output_scanline < decoder.output_height) {
    // Read before the call below, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(decoder.output_scanline);
    jpeg_read_scanlines(&decoder, row, 1);
    for (int x = 0; x < picture.width; ++x) {
      const JSAMPLE* rgb = row[0] + x * 3;
      picture.At(x, y) = PackPixel(rgb[0], rgb[1], rgb[2], 255);
    }
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return true;
}

// Decodes into a local picture and moves it out only on success, so a damaged file leaves the
// caller's picture as it was.
bool ReadJpeg(const std::string& path, Picture& picture, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  char message[JMSG_LENGTH_MAX + 64] = {0};
  Picture decoded;
  const bool decodedWell = DecodeJpeg(file, decoded, message, sizeof message);
  std::fclose(file);
  if (!decodedWell) {
    error = "cannot decode JPEG file '" + path + "': " + message;
    return false;
  }
  picture = std::move(decoded);
  return true;
}

// Takes each sample at the middle of its sub-cell and weights colour by alpha, so invisible pixels
// do not tint the result. One opaque red sample (255) and one with alpha 0 give red 255 * 255 /
// 255 = 255 and alpha 255 / 2 = 127.
uint32_t AverageOfSamples(const Picture& source, double left, double top, double stepX,
                          double stepY, int samplesX, int samplesY) {
  uint64_t red = 0, green = 0, blue = 0, alpha = 0;
  for (int j = 0; j < samplesY; ++j) {
    const int y = std::min(source.height - 1, int(top + (j + 0.5) * stepY));
    for (int i = 0; i < samplesX; ++i) {
      const int x = std::min(source.width - 1, int(left + (i + 0.5) * stepX));
      const uint32_t pixel = source.At(x, y);
      const int a = AlphaOf(pixel);
      red += uint64_t(RedOf(pixel)) * a;
      green += uint64_t(GreenOf(pixel)) * a;
      blue += uint64_t(BlueOf(pixel)) * a;
      alpha += a;
    }
  }
  // Without any visible sample there is no weight to divide by; the result is a fully zero pixel.
  if (alpha == 0) return 0;
  return PackPixel(int(red / alpha), int(green / alpha), int(blue / alpha),
                   int(alpha / (uint64_t(samplesX) * samplesY)));
}

}  // namespace

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  // Tested before opening: a folder is no picture, and opening a named pipe could wait forever for
  // a writer.
  if (!S_ISREG(info.st_mode)) {
    error = "cannot read '" + path + "': not a file";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  unsigned char head[8] = {0};
  const size_t length = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  switch (KindFromSignature(head, length)) {
    case FileKind::Png:
      return ReadPng(path, picture, error);
    case FileKind::Jpeg:
      return ReadJpeg(path, picture, error);
    case FileKind::Other:
      break;
  }
  error = "'" + path + "' is not a PNG or JPEG picture";
  return false;
}

Picture ResizePicture(const Picture& source, int width, int height) {
  // An unchanged size skips the averaging, which also keeps the colour of pixels with alpha 0.
  if (source.width == width && source.height == height) return source;
  Picture result(width, height);
  // Source pixels per target pixel. From 1000 to 320 wide the step is 3.125, giving int(4.124) = 4
  // samples across; when enlarging from 160 to 320 it is 0.5, giving a single sample, so pixels
  // are repeated.
  const double stepX = double(source.width) / width, stepY = double(source.height) / height;
  // Enough samples per target pixel to see every source pixel it covers, up to 8 a side.
  const int samplesX = std::min(8, std::max(1, int(stepX + 0.999)));
  const int samplesY = std::min(8, std::max(1, int(stepY + 0.999)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      result.At(x, y) = AverageOfSamples(source, x * stepX, y * stepY, stepX / samplesX,
                                         stepY / samplesY, samplesX, samplesY);
    }
  }
  return result;
}
