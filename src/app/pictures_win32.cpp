/*
 * Loads a PNG from the program's raw-data resources, decodes it with DecodePng and flattens it
 * onto a solid background in a 32-bit top-down DIB section, which Draw stretches into a device
 * context. A failed load leaves bitmap_ null, so Loaded() is false and Draw does nothing.
 */
#include "app/pictures_win32.h"

#include <string_view>

#include "app/png_image.h"

namespace nox {

namespace {

std::string_view ResourceBytes(int resourceId) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(10));  // RT_RCDATA
  // Any failure yields an empty view, which DecodePng rejects at its signature check.
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return {};
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

}  // namespace

Picture::Picture(int resourceId, COLORREF background) {
  auto image = DecodePng(ResourceBytes(resourceId));
  if (!image) return;
  width_ = image->width;
  height_ = image->height;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) return;

  const int back[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
  auto* out = static_cast<BYTE*>(bits);
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &image->pixels[i * 4];
    const int alpha = p[3];
    // The DIB's bytes are blue, green, red.
    for (int k = 0; k < 3; ++k) {
      // Each channel is blended as (colour*alpha + background*(255-alpha) + 127)/255, rounded to
      // nearest; a full channel at alpha 128 over black gives (255*128+127)/255 = 128.
      out[i * 4 + static_cast<std::size_t>(2 - k)] =
          static_cast<BYTE>((p[k] * alpha + back[k] * (255 - alpha) + 127) / 255);
    }
    out[i * 4 + 3] = 0;
  }
}

Picture::~Picture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void Picture::Draw(HDC dc, int left, int top, int width, int height) const {
  if (bitmap_ == nullptr || width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap_);
  // HALFTONE averages source pixels when shrinking, and the brush origin must be reset after
  // choosing it.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, left, top, width, height, memory, 0, 0, width_, height_, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace nox
