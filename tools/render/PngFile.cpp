/*
 * Converts between PNG files and Picture through libpng's simplified API, in which one png_image
 * carries the size, format and error text from call to call. Reading starts with the header,
 * checks the size and only then allocates and decodes; writing goes to a temporary name that
 * RenameInto moves into place.
 */
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"

namespace {

// Larger pictures are refused before decoding, so a hostile header cannot exhaust memory.
constexpr png_uint_32 kLargestSide = 16384;

}  // namespace

bool ReadPng(const std::string& path, Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read PNG file '" + path + "': " + image.message;
    return false;
  }
  // Set after the header is read, because that call fills in the file's own format; this one makes
  // libpng convert to four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > kLargestSide ||
      image.height > kLargestSide) {
    png_image_free(&image);
    error = "PNG file '" + path + "' is too large (at most 16384 x 16384)";
    return false;
  }
  // Decoding into a local picture leaves the caller's unchanged on failure; at the size limit it
  // takes 16384 x 16384 x 4 bytes, or 1 GiB.
  Picture decoded(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    error = "cannot decode PNG file '" + path + "': " + image.message;
    png_image_free(&image);
    return false;
  }
  picture = std::move(decoded);
  return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  const std::string temporary = TemporaryName(path);
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
    error = "cannot write '" + path + "': " + image.message;
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path, error);
}
