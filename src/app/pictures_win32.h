#pragma once

#include <windows.h>

namespace nox {

// A picture of the program's resources, laid over a background colour
// where it is transparent, as a bitmap the size of the picture.
class Picture {
 public:
  Picture(int resourceId, COLORREF background);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Draws it stretched to a box of the device context.
  void Draw(HDC dc, int left, int top, int width, int height) const;
  bool Loaded() const { return bitmap_ != nullptr; }

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace nox
