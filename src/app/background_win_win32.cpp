/*
 * Win32 view of the background window, which paints its labels directly rather than using child
 * controls. The constructor makes three fonts, creates a popup with a teal brush, and installs
 * AutoSize to measure a label with GDI in the font it is painted in. FormCreate gives the model
 * the screen size. Sync moves the window, updates the caption and repaints, then shows or hides
 * it. Paint draws the four labels transparently, in order, and WM_CLOSE goes to the model's abort
 * question.
 */
#include "app/background_win_win32.h"

#include "platform/user_interface.h"

namespace nox {

namespace {

// The font is a pointer to a view member, because the font handles belong to each view instance.
struct LabelLook {
  LabelBox TBackgroundWin::*box;
  HFONT BackgroundWinView::*font;
  COLORREF colour;
};

}  // namespace

BackgroundWinView::BackgroundWinView(TBackgroundWin& model, UserInterface& ui,
                                     const std::string& applicationTitle)
    : model_(model),
      ui_(ui),
      applicationTitle_(applicationTitle),
      titleFont_(MakeFont("Arial", 27, true, true)),
      versionFont_(MakeFont("Times New Roman", 13, false, false)),
      copyrightFont_(MakeFont("Times New Roman", 16, true, true)) {
  // Static: the brush is created once, shared by every instance and never deleted.
  static HBRUSH teal = CreateSolidBrush(kTeal);
  // Created with zero size; the Sync in FormCreate gives the window its screen size.
  CreateView("TBackgroundWin", teal, 0, WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN, "", 0, 0, 0, 0,
             nullptr);
  model_.AutoSize = [this](LabelBox& box) {
    HFONT font = &box == &model_.ProdVersion     ? versionFont_
                 : &box == &model_.ProdCopyright ? copyrightFont_
                                                 : titleFont_;
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    // Measures the code-page bytes with the A function, the same bytes TextOutA draws.
    GetTextExtentPoint32A(dc, box.text.c_str(), static_cast<int>(box.text.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    box.width = size.cx;
    // tmHeight is the font's full cell height.
    box.height = metrics.tmHeight;
  };
}

BackgroundWinView::~BackgroundWinView() {
  // Clears the hook so the model never calls into a destroyed view.
  model_.AutoSize = nullptr;
  for (HFONT font : {titleFont_, versionFont_, copyrightFont_}) DeleteObject(font);
}

void BackgroundWinView::FormCreate(const std::string& osName) {
  model_.FormCreate(osName, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Sync();
}

void BackgroundWinView::Sync() {
  RECT now{};
  GetWindowRect(hwnd_, &now);
  if (now.left != model_.Left || now.top != model_.Top || now.right - now.left != model_.Width ||
      now.bottom - now.top != model_.Height) {
    SetWindowPos(hwnd_, nullptr, model_.Left, model_.Top, model_.Width, model_.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The labels show what the caption shows; a new caption draws them anew.
  if (shownCaption_ != model_.Caption) {
    shownCaption_ = model_.Caption;
    SetWindowTextA(hwnd_, model_.Caption.c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  if (model_.Visible != (IsWindowVisible(hwnd_) != FALSE)) {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(hwnd_, model_.Visible ? SW_SHOWNA : SW_HIDE);
  }
}

void BackgroundWinView::Paint(HDC dc) {
  // Title2 comes first so that Title1 is drawn over its shadow.
  const LabelLook looks[] = {
      {&TBackgroundWin::Title2, &BackgroundWinView::titleFont_, RGB(0, 0, 0)},
      {&TBackgroundWin::Title1, &BackgroundWinView::titleFont_, RGB(255, 255, 255)},
      {&TBackgroundWin::ProdVersion, &BackgroundWinView::versionFont_, kSilver},
      {&TBackgroundWin::ProdCopyright, &BackgroundWinView::copyrightFont_, RGB(255, 255, 255)},
  };
  // Transparent text mode lets the teal background show around the letters, and lets the shadow
  // show past the title.
  SetBkMode(dc, TRANSPARENT);
  for (const LabelLook& look : looks) {
    const LabelBox& box = model_.*look.box;
    // Selects the label's font, then restores the previous one after drawing, so the device
    // context does not keep the view's font.
    HGDIOBJ old = SelectObject(dc, this->*look.font);
    SetTextColor(dc, look.colour);
    TextOutA(dc, box.left, box.top, box.text.c_str(), static_cast<int>(box.text.size()));
    SelectObject(dc, old);
  }
}

LRESULT BackgroundWinView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_CLOSE:
      // Yes ends the program inside FormClose; otherwise the window stays.
      model_.FormClose(ui_, applicationTitle_);
      return 0;
    default: break;
  }
  return WindowView::OnMessage(message, wParam, lParam);
}

}  // namespace nox
