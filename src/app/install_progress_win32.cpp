/*
 * Win32 form of the "Please wait..." window: a topmost popup tool window with the given owner. Its
 * panel edge, both pictures and both texts are painted by hand, and the progress bar is a native
 * child control. FormCreate starts timer 1, and each WM_TIMER steps the model and invalidates only
 * the two picture strips. Sync passes bar changes on to the control and shows or hides the popup
 * by the model's Visible flag. The destructor stops the timer and frees both fonts.
 */
#include "app/install_progress_win32.h"

#include <commctrl.h>

#include "app/background_win.h"
#include "app/control_ids_win32.h"
#include "app/resource_ids_win32.h"

namespace nox {

namespace {

constexpr UINT_PTR kAnimTimer = 1;
constexpr RECT kTitle{40, 4, 40 + 161, 4 + 14};
constexpr RECT kText{38, 18, 38 + 165, 18 + 30};

}  // namespace

InstallProgressView::InstallProgressView(TInstallProgress& model, const TBackgroundWin& background,
                                         HWND owner)
    : model_(model),
      background_(background),
      setup_(NOX_PICTURE_SETUP, kSilver),
      syringe_(NOX_PICTURE_SYRINGE, kSilver),
      titleFont_(MakeFont("MS Shell Dlg", 11, true, false)),
      textFont_(MakeFont("MS Shell Dlg", 11, false, false)) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  // A function-static brush, created once and shared by every instance of this view.
  static HBRUSH silver = CreateSolidBrush(kSilver);
  CreateView("TInstallProgress", silver, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP, "", 0, 0,
             TInstallProgress::Width, TInstallProgress::Height, owner);
  progressBar_ = MakeControl(hwnd_, PROGRESS_CLASSA, WS_VISIBLE, ControlIdOf("TInstallProgress", "ProgressBar"),
                             8, 52, TInstallProgress::Width - 16, 14);
}

InstallProgressView::~InstallProgressView() {
  KillTimer(hwnd_, kAnimTimer);
  DeleteObject(titleFont_);
  DeleteObject(textFont_);
}

void InstallProgressView::FormCreate() {
  model_.FormCreate();
  SetTimer(hwnd_, kAnimTimer, TInstallProgress::AnimInterval, nullptr);
  Sync();
}

void InstallProgressView::AnimTimerTimer() {
  model_.AnimTimerTimer();
  if (IsWindowVisible(hwnd_)) {
    // Only the pictures' corners change.
    RECT left{0, 0, 40, 50}, right{TInstallProgress::Width - 40, 0, TInstallProgress::Width, 50};
    InvalidateRect(hwnd_, &left, TRUE);
    InvalidateRect(hwnd_, &right, TRUE);
  }
}

void InstallProgressView::Sync() {
  // shownBar_ starts at {-1, -1}, so the first Sync always sends the range and the position. After
  // that, only changed values cost a message.
  if (shownBar_.Max != model_.ProgressBar.Max) {
    SendMessageA(progressBar_, PBM_SETRANGE32, 0, model_.ProgressBar.Max);
  }
  // The position is also resent after a range change, so the control holds the model's position
  // under the new range.
  if (shownBar_.Position != model_.ProgressBar.Position || shownBar_.Max != model_.ProgressBar.Max) {
    SendMessageA(progressBar_, PBM_SETPOS, static_cast<WPARAM>(model_.ProgressBar.Position), 0);
  }
  shownBar_ = model_.ProgressBar;
  if (model_.Visible && !IsWindowVisible(hwnd_)) {
    model_.FormShow(background_.Width, background_.Height);
    // SWP_NOACTIVATE shows the window above others without taking the focus away from the window
    // in use.
    SetWindowPos(hwnd_, HWND_TOPMOST, model_.Left, model_.Top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else if (!model_.Visible && IsWindowVisible(hwnd_)) {
    ShowWindow(hwnd_, SW_HIDE);
  }
}

void InstallProgressView::Paint(HDC dc) {
  RECT panel{0, 0, TInstallProgress::Width, TInstallProgress::Height};
  DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
  for (auto [picture, box] : {std::pair{&setup_, model_.SetupBmp}, std::pair{&syringe_, model_.SyringeBmp}}) {
    picture->Draw(dc, box.left, box.top, box.width, box.height);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNavy);
  HGDIOBJ old = SelectObject(dc, titleFont_);
  RECT title = kTitle;
  // DT_NOPREFIX keeps ampersands literal. The body text below is wrapped inside kText, so its line
  // break splits it into two lines.
  DrawTextA(dc, model_.Title.text.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, textFont_);
  RECT text = kText;
  DrawTextA(dc, model_.Text.text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
}

LRESULT InstallProgressView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kAnimTimer) AnimTimerTimer();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    default: break;
  }
  return WindowView::OnMessage(message, wParam, lParam);
}

}  // namespace nox
