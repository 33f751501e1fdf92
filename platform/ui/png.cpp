// PNG files through libpng: snapshots out, bitmaps and icons of the resources in.
//
// Reading is bounded: images above 8192 pixels a side are refused, and libpng's errors end
// the read with false instead of a jump out of the caller.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/ui/gdi_sim.h"

namespace sim {
namespace {

constexpr png_uint_32 kMaxSide = 8192;

struct MemReader {
  const unsigned char* data;
  size_t size, pos;
};

void ReadMem(png_structp png, png_bytep out, png_size_t len) {
  auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
  if (r->pos + len > r->size) png_error(png, "truncated");
  memcpy(out, r->data + r->pos, len);
  r->pos += len;
}

bool ReadPng(png_structp png, png_infop info, int* width, int* height, std::vector<uint32_t>* pixels,
             std::vector<uint8_t>* alpha) {
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!w || !h || w > kMaxSide || h > kMaxSide) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != w * 4) return false;
  std::vector<unsigned char> rgba((size_t)w * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + (size_t)y * w * 4;
  png_read_image(png, rows.data());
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
  std::string tmp = path + ".tmp";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row((size_t)width * 3);
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = pixels[(size_t)y * width + x];
        row[(size_t)x * 3] = (unsigned char)(p >> 16);
        row[(size_t)x * 3 + 1] = (unsigned char)(p >> 8);
        row[(size_t)x * 3 + 2] = (unsigned char)p;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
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
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    ok = ReadPng(png, info, width, height, pixels, alpha);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return ok;
}

bool PngReadMemory(const void* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels,
                   std::vector<uint8_t>* alpha) {
  if (!data || size < 8 || png_sig_cmp((png_const_bytep)data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  MemReader reader{(const unsigned char*)data, size, 0};
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &reader, ReadMem);
    ok = ReadPng(png, info, width, height, pixels, alpha);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace sim
