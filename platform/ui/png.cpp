// PNG files through libpng: snapshots out, bitmaps and icons of the resources in.
//
// Reading is bounded: images above 8192 pixels a side are refused, and libpng's errors end
// the read with false instead of a jump out of the caller. libpng is opened at the first
// image read or written, not at start.
#include <png.h>

#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/base/delay_load.h"
#include "platform/ui/gdi_sim.h"

namespace sim {
namespace {

constexpr png_uint_32 kMaxSide = 8192;

// clang-format off
#define PNG_FUNCTIONS(F)      \
  F(png_create_read_struct)   \
  F(png_create_write_struct)  \
  F(png_create_info_struct)   \
  F(png_destroy_read_struct)  \
  F(png_destroy_write_struct) \
  F(png_set_longjmp_fn)       \
  F(png_error)                \
  F(png_init_io)              \
  F(png_read_info)            \
  F(png_read_update_info)     \
  F(png_read_image)           \
  F(png_get_image_width)      \
  F(png_get_image_height)     \
  F(png_get_rowbytes)         \
  F(png_set_expand)           \
  F(png_set_strip_16)         \
  F(png_set_gray_to_rgb)      \
  F(png_set_add_alpha)        \
  F(png_set_IHDR)             \
  F(png_write_info)           \
  F(png_write_row)            \
  F(png_write_end)
// clang-format on
struct CPngFunctions {
  PNG_FUNCTIONS(DELAY_LOAD_MEMBER)
};
const CPngFunctions& Png() {
  static const char* const kNames[] = {PNG_FUNCTIONS(DELAY_LOAD_NAME)};
  return DelayLoadTable<CPngFunctions>(WD_LIBPNG_SONAME, kNames);
}

// What png_jmpbuf names, through the opened library.
jmp_buf& JumpBuffer(png_structp png) { return *Png().png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)); }

bool ReadPng(png_structp png, png_infop info, int* width, int* height, std::vector<uint32_t>* pixels,
             std::vector<uint8_t>* alpha) {
  Png().png_read_info(png, info);
  png_uint_32 w = Png().png_get_image_width(png, info), h = Png().png_get_image_height(png, info);
  if (!w || !h || w > kMaxSide || h > kMaxSide) return false;
  Png().png_set_expand(png);
  Png().png_set_strip_16(png);
  Png().png_set_gray_to_rgb(png);
  Png().png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  Png().png_read_update_info(png, info);
  if (Png().png_get_rowbytes(png, info) != w * 4) return false;
  std::vector<unsigned char> rgba((size_t)w * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + (size_t)y * w * 4;
  Png().png_read_image(png, rows.data());
  *width = (int)w;
  *height = (int)h;
  pixels->resize((size_t)w * h);
  if (alpha) alpha->resize((size_t)w * h);
  for (size_t i = 0; i < (size_t)w * h; ++i) {
    const unsigned char* p = &rgba[i * 4];
    (*pixels)[i] = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    if (alpha) (*alpha)[i] = p[3];
  }
  return true;
}

}  // namespace

bool PngWrite(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < (size_t)width * height) return false;
  // Each writer its own temporary file, so two writers of one name never take each other's.
  static std::atomic<unsigned> s_writes{0};
  std::string tmp = path + "." + std::to_string(getpid()) + "-" + std::to_string(s_writes++) + ".tmp";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  png_structp png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row((size_t)width * 3);
  volatile bool ok = false;  // set after the setjmp: must survive a longjmp back to it
  if (png && info && !setjmp(JumpBuffer(png))) {
    Png().png_init_io(png, f);
    Png().png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                       PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    Png().png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = pixels[(size_t)y * width + x];
        row[(size_t)x * 3] = (unsigned char)(p >> 16);
        row[(size_t)x * 3 + 1] = (unsigned char)(p >> 8);
        row[(size_t)x * 3 + 2] = (unsigned char)p;
      }
      Png().png_write_row(png, row.data());
    }
    Png().png_write_end(png, nullptr);
    ok = true;
  }
  Png().png_destroy_write_struct(&png, &info);
  fclose(f);
  // Written whole, then renamed: a viewer never sees half a file.
  if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) remove(tmp.c_str());
  return ok;
}

bool PngRead(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels,
             std::vector<uint8_t>* alpha) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = Png().png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(JumpBuffer(png))) {
    Png().png_init_io(png, f);
    ok = ReadPng(png, info, width, height, pixels, alpha);
  }
  Png().png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return ok;
}

}  // namespace sim
