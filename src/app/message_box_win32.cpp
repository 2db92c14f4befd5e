/*
 * Builds a Win32 message box sized to fit its text, icon, buttons and caption, then centres it on
 * the screen. The constructor measures the text in the dialog font and places the icon and the
 * label. It then adds a centred row of buttons, with the first one as the default. OnMessage turns
 * button commands, Esc and the close box into one answer through Finish. Finish hides the window
 * and ignores any later answer, and Finished and Answer report the outcome.
 */
#include "app/message_box_win32.h"

#include <algorithm>

namespace nox {

namespace {

struct ButtonLook {
  Button button;
  int id;
  const char* caption;
};

// The standard message box buttons: identifiers and captions.
constexpr ButtonLook kButtonLooks[] = {
    {Button::Ok, IDOK, "OK"},          {Button::Cancel, IDCANCEL, "Cancel"},
    {Button::Abort, IDABORT, "&Abort"}, {Button::Retry, IDRETRY, "&Retry"},
    {Button::Ignore, IDIGNORE, "&Ignore"}, {Button::Yes, IDYES, "&Yes"},
    {Button::No, IDNO, "&No"},
};

// Linear search of the table. An unknown button gives nullptr, which the callers turn into id 0
// and an empty caption.
const ButtonLook* LookOf(Button button) {
  for (const ButtonLook& look : kButtonLooks) {
    if (look.button == button) return &look;
  }
  return nullptr;
}

// The system's picture of each kind; a plain box has none.
LPCSTR IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return MAKEINTRESOURCEA(32516);   // IDI_INFORMATION
    case MessageKind::Warning: return MAKEINTRESOURCEA(32515);       // IDI_WARNING
    case MessageKind::Error: return MAKEINTRESOURCEA(32513);         // IDI_ERROR
    case MessageKind::Confirmation: return MAKEINTRESOURCEA(32514);  // IDI_QUESTION
    case MessageKind::Plain: return nullptr;
  }
  return nullptr;
}

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr int kMargin = 12, kIconSize = 32, kGap = 12;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;
constexpr int kMaxTextWidth = 420;
constexpr int kIconId = 100;

// Wide enough for the caption beside the close box.
int CaptionWidth(const std::string& caption) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // When the system metrics cannot be read the caption adds nothing, so the width comes from the
  // text and buttons alone.
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32A(screen, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  // Caption text plus two caption-button widths plus a margin. A 100-pixel caption with 18-pixel
  // buttons needs 100 + 36 + 12 = 148.
  return size.cx + 2 * GetSystemMetrics(SM_CXSIZE) + kMargin;
}

}  // namespace

int ButtonId(Button button) {
  const ButtonLook* look = LookOf(button);
  return look != nullptr ? look->id : 0;
}

MessageBoxWindow::MessageBoxWindow(MessageKind kind, const std::string& caption,
                                   const std::string& text, const std::vector<Button>& buttons,
                                   HWND owner)
    : kind_(kind), caption_(caption), text_(text), buttons_(buttons) {
  // The text's size in the dialog font, wrapped at the widest a box gets.
  RECT textBox{0, 0, kMaxTextWidth, 0};
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, DialogFont());
  // DT_CALCRECT only measures. It wraps at the 420-pixel right edge, fills in the bottom and
  // narrows right to the widest line.
  DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &textBox,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);

  const LPCSTR icon = IconOf(kind);
  const int textLeft = kMargin + (icon != nullptr ? kIconSize + kGap : 0);
  // The text row is as tall as the text or the 32-pixel icon, whichever is taller.
  const int textHeight = std::max<int>(textBox.bottom, icon != nullptr ? kIconSize : 0);
  // Three buttons need 3 * (75 + 6) - 6 = 237 pixels. No buttons give -6, and that term then never
  // decides the width.
  const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int clientWidth = std::max({textLeft + static_cast<int>(textBox.right) + kMargin,
                                    buttonsWidth + 2 * kMargin, CaptionWidth(caption)});
  // For a text shorter than an icon: 12 + 32 + 12 + 23 + 12 = 91.
  const int clientHeight = kMargin + textHeight + kGap + kButtonHeight + kMargin;

  const SIZE frame = FrameSize(kStyle, kExStyle, clientWidth, clientHeight);
  // The outer frame, not the client area, is centred on the screen.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2;
  CreateView(kMessageBoxClass, GetSysColorBrush(COLOR_3DFACE), kExStyle, kStyle, caption, left, top,
             frame.cx, frame.cy, owner);
  MarkDialogKeys(hwnd_);

  if (icon != nullptr) {
    HWND picture = MakeControl(hwnd_, "STATIC", SS_ICON | WS_VISIBLE, kIconId, kMargin, kMargin,
                               kIconSize, kIconSize);
    SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
  }
  // Centres the text against the icon. A 16-pixel text beside the 32-pixel icon starts at 12 + (32
  // - 16) / 2 = 20.
  const int textTop = kMargin + (textHeight - textBox.bottom) / 2;
  HWND label = MakeControl(hwnd_, "STATIC", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, kMessageTextId, textLeft,
                           textTop, textBox.right, textBox.bottom);
  SetWindowTextA(label, text.c_str());

  // The row of buttons is centred. A client 300 wide with 237 pixels of buttons starts at x 31.
  int x = (clientWidth - buttonsWidth) / 2;
  const int y = clientHeight - kMargin - kButtonHeight;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonLook* look = LookOf(buttons[i]);
    // Only the first button is the default push button and starts the tab group.
    DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON);
    HWND push = MakeControl(hwnd_, "BUTTON", style, look != nullptr ? look->id : 0, x, y,
                            kButtonWidth, kButtonHeight);
    SetWindowTextA(push, look != nullptr ? look->caption : "");
    pushButtons_.push_back(push);
    x += kButtonWidth + kButtonGap;
  }
}

HWND MessageBoxWindow::ButtonFor(Button answer) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] == answer) return pushButtons_[i];
  }
  return nullptr;
}

void MessageBoxWindow::Finish(Button answer) {
  if (finished_) return;
  answer_ = answer;
  finished_ = true;
  ShowWindow(hwnd_, SW_HIDE);
}

LRESULT MessageBoxWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      // Focus goes to the first button each time the box is shown.
      if (wParam != FALSE && !pushButtons_.empty()) SetFocus(pushButtons_.front());
      break;
    case DM_GETDEFID:
      // Reports the first button as the default to any dialog handling that asks for it.
      if (!buttons_.empty()) return MAKELRESULT(ButtonId(buttons_.front()), DC_HASDEFID);
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Esc comes as IDCANCEL, whether or not the box has a Cancel button.
      if (id == IDCANCEL && ButtonFor(Button::Cancel) == nullptr) {
        // With no Cancel button, Esc answers OK only on a box whose single button is OK. On any
        // other box it is ignored.
        if (buttons_ == std::vector<Button>{Button::Ok}) Finish(Button::Ok);
        return 0;
      }
      // Ids that match none of the box's buttons are ignored. Finish keeps the first answer, so a
      // later command cannot change it.
      for (Button button : buttons_) {
        if (ButtonId(button) == id) Finish(button);
      }
      return 0;
    }
    case WM_CLOSE:
      // The close box answers Close, and returning here leaves the window in place rather than
      // destroying it.
      Finish(Button::Close);
      return 0;
    default: break;
  }
  return WindowView::OnMessage(message, wParam, lParam);
}

}  // namespace nox
