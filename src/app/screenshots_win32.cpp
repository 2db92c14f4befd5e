/*
 * Saves PNG pictures of the Win32 windows as the run shows them. CapturePng copies a window's
 * pixels through a GDI memory bitmap and encodes them. Screenshots keeps the application's windows
 * in the order AddWindow was given them. Each call to Take compares every visible window's
 * signature with the one last saved for it, and hands a new or changed look to Save. Save numbers
 * the files with one running count shared by all windows.
 */
#include "app/screenshots_win32.h"

#include <cstdio>
#include <fstream>

#include "app/message_box_win32.h"
#include "app/png_image.h"
#include "app/window_kit_win32.h"

namespace nox {

namespace {

// EnumThreadWindows callback: it keeps the visible windows of the message box class in the vector
// passed as found, and returning TRUE goes on to the next window.
BOOL CALLBACK CollectMessageBox(HWND window, LPARAM found) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == kMessageBoxClass && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

// The open message boxes of this thread.
std::vector<HWND> MessageBoxes() {
  std::vector<HWND> boxes;
  EnumThreadWindows(GetCurrentThreadId(), &CollectMessageBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

}  // namespace

std::string CapturePng(HWND window) {
  // Forces a full paint of the frame and the children, so the copy does not catch a window that
  // was changed but not yet drawn.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT box{};
  GetWindowRect(window, &box);
  RgbaImage image{box.right - box.left, box.bottom - box.top, {}};
  // A window with no area yields an empty string, and Save then writes an empty file.
  if (image.width <= 0 || image.height <= 0) return {};

  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  // A negative height makes the DIB top-down, so its first row is the window's top row, the order
  // the PNG rows are written in.
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, image.width, image.height, source, 0, 0, SRCCOPY);
  // Makes sure the blit has reached the bits before they are read.
  GdiFlush();

  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  image.pixels.resize(count * 4);
  const auto* bgr = static_cast<const std::uint8_t*>(bits);
  for (std::size_t i = 0; i < count; ++i) {
    // The DIB holds each pixel as blue, green, red, unused. They are reordered to red, green, blue
    // with an opaque alpha, so bytes 10,20,30,0 become 30,20,10,255.
    image.pixels[i * 4 + 0] = bgr[i * 4 + 2];
    image.pixels[i * 4 + 1] = bgr[i * 4 + 1];
    image.pixels[i * 4 + 2] = bgr[i * 4 + 0];
    image.pixels[i * 4 + 3] = 255;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return EncodePng(image);
}

Screenshots::Screenshots(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ignored;
  // A directory that cannot be made is ignored here, and the later file writes into it then fail
  // without notice.
  std::filesystem::create_directories(dir_, ignored);
}

void Screenshots::AddWindow(HWND window, const std::string& name, std::function<std::string()> signature) {
  windows_.push_back({window, name, std::move(signature)});
}

void Screenshots::Save(HWND window, const std::string& name) {
  char file[64];
  // count_ grows before it is used, so the first picture is "01-Name.png". snprintf cuts a file
  // name that is longer than the buffer.
  std::snprintf(file, sizeof file, "%02d-%s.png", ++count_, name.c_str());
  std::ofstream out(dir_ / file, std::ios::binary | std::ios::trunc);
  out << CapturePng(window);
}

void Screenshots::Take() {
  for (auto it = shown_.begin(); it != shown_.end();) {
    // Windows that were destroyed or hidden are forgotten, so when they appear again they are
    // saved again, even with an unchanged signature.
    it = (!IsWindow(it->first) || !IsWindowVisible(it->first)) ? shown_.erase(it) : std::next(it);
  }
  // The application's own windows in the order they were made known, then
  // the message boxes, so that pictures are numbered as they appear.
  auto look = [this](HWND window, const std::string& name, const std::string& signature) {
    if (!IsWindowVisible(window)) return;
    auto it = shown_.find(window);
    if (it != shown_.end() && it->second == signature) return;
    shown_[window] = signature;
    Save(window, name);
  };
  for (const Known& known : windows_) {
    // A window without a signature function gets the empty signature, so it is saved only when it
    // appears.
    look(known.window, known.name, known.signature ? known.signature() : std::string());
  }
  // A message box is known by its caption and text.
  for (HWND box : MessageBoxes()) {
    look(box, "MessageBox", WindowText(box) + "\n" + WindowText(GetDlgItem(box, kMessageTextId)));
  }
}

}  // namespace nox
