// Writes a small JPEG test picture (a colour gradient with a dark square), so that the tools'
// tests can feed the renderer a JPEG without any image program installed:
//   uianim-make-jpeg OUT.jpg WIDTH HEIGHT

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int width = argc == 4 ? std::atoi(argv[2]) : 0;
  const int height = argc == 4 ? std::atoi(argv[3]) : 0;
  if (width < 1 || height < 1 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "usage: uianim-make-jpeg OUT.jpg WIDTH HEIGHT\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  jpeg_compress_struct encoder;
  jpeg_error_mgr errors;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  jpeg_stdio_dest(&encoder, file);
  encoder.image_width = static_cast<JDIMENSION>(width);
  encoder.image_height = static_cast<JDIMENSION>(height);
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 90, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (encoder.next_scanline < encoder.image_height) {
    const int y = static_cast<int>(encoder.next_scanline);
    for (int x = 0; x < width; ++x) {
      const bool square = x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2;
      row[x * 3 + 0] = static_cast<JSAMPLE>(square ? 20 : 255 * x / width);
      row[x * 3 + 1] = static_cast<JSAMPLE>(square ? 20 : 255 * y / height);
      row[x * 3 + 2] = static_cast<JSAMPLE>(square ? 20 : 160);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&encoder, rows, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  return std::fclose(file) == 0 ? 0 : 1;
}
