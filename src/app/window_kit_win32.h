#pragma once

#include <windows.h>

#include <string>

namespace nox {

// A window of the program: one object behind each window handle, whose
// Handle sees every message the window gets.
class WindowView {
 public:
  virtual ~WindowView();
  HWND Handle() const { return hwnd_; }

 protected:
  // Registers the class once and creates the window with this object
  // behind it.
  void CreateView(const char* className, HBRUSH background, DWORD exStyle, DWORD style,
                  const std::string& caption, int left, int top, int width, int height, HWND owner);
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The font of dialog controls.
HFONT DialogFont();
// A font of a face and a character height in pixels.
HFONT MakeFont(const char* face, int pixelHeight, bool bold, bool italic);

// A child control of a class ("BUTTON", "EDIT", "STATIC" ...) with an
// identifier, in the dialog font.
HWND MakeControl(HWND parent, const char* className, DWORD style, int id, int left, int top,
                 int width, int height, DWORD exStyle = 0);

// The whole window's size for a client area of this size.
SIZE FrameSize(DWORD style, DWORD exStyle, int clientWidth, int clientHeight);

// A window's text, as the window has it (code page 1252 here).
std::string WindowText(HWND hwnd);
// Sets a window's text only when it differs, so that nothing flickers and
// no change notification is sent for nothing.
void SetWindowTextIfDifferent(HWND hwnd, const std::string& text);
// Shows or hides a control (without activating anything).
void ShowIfDifferent(HWND hwnd, bool visible);
bool Shown(HWND hwnd);
void EnableIfDifferent(HWND hwnd, bool enabled);

// Marks a top-level window as one whose keys the dialog manager handles
// (Tab, Enter, Esc, accelerators), and asks whether a window is such.
void MarkDialogKeys(HWND hwnd);
bool HasDialogKeys(HWND hwnd);

inline constexpr COLORREF kNavy = RGB(0, 0, 128);
inline constexpr COLORREF kSilver = RGB(192, 192, 192);
inline constexpr COLORREF kTeal = RGB(0, 128, 128);

}  // namespace nox
