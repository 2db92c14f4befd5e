/*
 * Ties each window handle to a WindowView object and supplies small helpers for building and
 * updating controls. CreateView registers a window class on first use and passes the object in as
 * the creation parameter. Dispatch stores the object in the window's user data at WM_NCCREATE and
 * routes every later message to that object's OnMessage. The destructor clears that user data
 * before destroying the window. The IfDifferent helpers read the current state first and change it
 * only when it differs.
 */
#include "app/window_kit_win32.h"

#include <set>

namespace nox {

namespace {

constexpr const char* kDialogKeysProperty = "NoxDialogKeys";

}  // namespace

WindowView::~WindowView() {
  if (hwnd_ != nullptr) {
    // Clearing the user data first sends the messages of the destruction to DefWindowProcA through
    // Dispatch, not to an object that is already partway through its destructor.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void WindowView::CreateView(const char* className, HBRUSH background, DWORD exStyle, DWORD style,
                            const std::string& caption, int left, int top, int width, int height,
                            HWND owner) {
  // Shared by every view in the process and keyed by class name, so only the first CreateView for
  // a name registers it; a later call with another background brush for the same name gets the
  // first brush.
  static std::set<std::string> registered;
  if (registered.insert(className).second) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowView::Dispatch;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
  }
  // The object pointer travels as the creation parameter, and Dispatch stores it at WM_NCCREATE,
  // so hwnd_ is set before CreateWindowExA returns; the returned handle is not kept here.
  CreateWindowExA(exStyle, className, caption.c_str(), style, left, top, width, height, owner,
                  nullptr, GetModuleHandleA(nullptr), this);
}

LRESULT WindowView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK WindowView::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages seen before WM_NCCREATE, and those for a window whose user data was cleared, find no
  // object and go to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* view = static_cast<WindowView*>(create->lpCreateParams);
    view->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<WindowView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (view == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return view->OnMessage(message, wParam, lParam);
}

HFONT DialogFont() {
  // Created on the first call and kept for the rest of the process; every control from MakeControl
  // shares this one font.
  static HFONT font = MakeFont("MS Shell Dlg", 11, false, false);
  return font;
}

HFONT MakeFont(const char* face, int pixelHeight, bool bold, bool italic) {
  // A negative height asks for the character height rather than the cell height, so pixelHeight 11
  // gives glyphs 11 pixels tall; the caller owns the returned font.
  return CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HWND MakeControl(HWND parent, const char* className, DWORD style, int id, int left, int top,
                 int width, int height, DWORD exStyle) {
  // For a child window the menu parameter carries the control identifier; WS_CHILD is added to
  // whatever style is given.
  HWND control = CreateWindowExA(exStyle, className, "", style | WS_CHILD, left, top, width, height,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
  // FALSE asks for no redraw, since the control has only just been created.
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  return control;
}

SIZE FrameSize(DWORD style, DWORD exStyle, int clientWidth, int clientHeight) {
  RECT rect{0, 0, clientWidth, clientHeight};
  // Starts from a client rectangle at 0,0 and lets AdjustWindowRectEx grow it by the frame the
  // styles imply, with no menu bar counted, so the corner difference is the outer size.
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

std::string WindowText(HWND hwnd) {
  // One extra byte for the terminator that GetWindowTextA writes; the string is then cut to the
  // count actually copied, which may be shorter than the length first reported.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetWindowTextIfDifferent(HWND hwnd, const std::string& text) {
  if (WindowText(hwnd) != text) SetWindowTextA(hwnd, text.c_str());
}

// Reads the window's own WS_VISIBLE style bit, which stays set even when a parent is hidden.
bool Shown(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

void ShowIfDifferent(HWND hwnd, bool visible) {
  // The window's own flag: a control of a hidden window is not visible on
  // the screen, yet shown.
  if (Shown(hwnd) != visible) ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

void EnableIfDifferent(HWND hwnd, bool enabled) {
  // IsWindowEnabled returns a BOOL, so it is turned into a bool with != FALSE before it is
  // compared.
  if ((IsWindowEnabled(hwnd) != FALSE) != enabled) EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

// Any non-null value marks the window, and HasDialogKeys only tests that the property is non-null.
void MarkDialogKeys(HWND hwnd) { SetPropA(hwnd, kDialogKeysProperty, reinterpret_cast<HANDLE>(1)); }

bool HasDialogKeys(HWND hwnd) { return GetPropA(hwnd, kDialogKeysProperty) != nullptr; }

}  // namespace nox
