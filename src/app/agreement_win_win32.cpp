/*
 * Builds the Win32 licence window from child controls and routes its messages to the TAgreementWin
 * model. The constructor creates a captioned popup with a system menu whose outer size comes from
 * a 480 by 380 client area. It then adds an owner-drawn icon, a heading in a bold 19-pixel font, a
 * read-only multi-line edit and two push buttons, each with the id ControlIdOf gives for its name.
 * FormCreate runs the model's handler, centres the window and syncs. OnMessage draws the icon,
 * colours the heading, and turns commands and close requests into model calls.
 */
#include "app/agreement_win_win32.h"

#include "app/control_ids_win32.h"
#include "app/resource_ids_win32.h"
#include "platform/user_interface.h"

namespace nox {

namespace {

constexpr int kWidth = 480, kHeight = 380;
// WS_CLIPCHILDREN keeps the dialog's own painting out of the areas covered by its child controls.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// Ids are looked up by window and control name, so the constructor and OnMessage get the same id
// for the same name.
int Id(const char* name) { return ControlIdOf("TAgreementWin", name); }

}  // namespace

AgreementWinView::AgreementWinView(TAgreementWin& model, UserInterface& ui, HWND owner)
    : model_(model),
      ui_(ui),
      icon_(NOX_PICTURE_ICON, GetSysColor(COLOR_3DFACE)),
      attentionFont_(MakeFont("MS Shell Dlg", 19, true, false)) {
  // The outer window size is derived from the wanted client size and both style sets.
  const SIZE frame = FrameSize(kStyle, kExStyle, kWidth, kHeight);
  CreateView("TAgreementWin", GetSysColorBrush(COLOR_3DFACE), kExStyle, kStyle, "", 0, 0, frame.cx,
             frame.cy, owner);
  MarkDialogKeys(hwnd_);

  image_ = MakeControl(hwnd_, "STATIC", SS_OWNERDRAW | WS_VISIBLE, Id("Image1"), 12, 12, 32, 32);
  attention_ = MakeControl(hwnd_, "STATIC", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, Id("Attention_Lbl"),
                           56, 16, kWidth - 68, 26);
  // The view keeps ownership of this font and deletes it in its destructor.
  SendMessageA(attention_, WM_SETFONT, reinterpret_cast<WPARAM>(attentionFont_), FALSE);
  memo_ = MakeControl(hwnd_, "EDIT",
                      ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP,
                      Id("Memo"), 12, 54, kWidth - 24, kHeight - 108, WS_EX_CLIENTEDGE);
  agree_ = MakeControl(hwnd_, "BUTTON", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, Id("AgreeBut"),
                       kWidth / 2 - 130, kHeight - 42, 120, 28);
  dontAgree_ = MakeControl(hwnd_, "BUTTON", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP,
                           Id("DontAgreeBut"), kWidth / 2 + 10, kHeight - 42, 120, 28);
}

AgreementWinView::~AgreementWinView() { DeleteObject(attentionFont_); }

void AgreementWinView::FormCreate() {
  model_.FormCreate();
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // The window is centred by its outer size; for example, a 480-wide window on a 1024-wide screen
  // sits at x 272.
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sync();
}

void AgreementWinView::Sync() {
  SetWindowTextIfDifferent(hwnd_, model_.Caption);
  SetWindowTextIfDifferent(attention_, model_.Attention_Lbl.text);
  SetWindowTextIfDifferent(memo_, model_.Memo.text);
  SetWindowTextIfDifferent(agree_, model_.AgreeBut.text);
  SetWindowTextIfDifferent(dontAgree_, model_.DontAgreeBut.text);
  // Sync only ever hides the window: once AgreeButClick has cleared Visible, the next Sync takes
  // it off the screen.
  if (!model_.Visible && IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
}

LRESULT AgreementWinView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only the icon control is owner-drawn; TRUE reports the item as drawn.
      if (item->hwndItem == image_) icon_.Draw(item->hDC, 0, 0, 32, 32);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // The heading is drawn in black on the dialog face colour, and returning the face brush
      // paints the label's background.
      if (reinterpret_cast<HWND>(lParam) == attention_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
      }
      break;
    case WM_SHOWWINDOW:
      // Agree takes the focus each time the window is shown.
      if (wParam != FALSE) SetFocus(agree_);
      break;
    case DM_GETDEFID:
      // Reports AgreeBut as the default button, so Enter activates it.
      return MAKELRESULT(Id("AgreeBut"), DC_HASDEFID);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // IDOK, sent by Enter, agrees; IDCANCEL, sent by Esc, refuses.
      if (id == Id("AgreeBut") || id == IDOK) {
        model_.AgreeButClick();
        // Sync right after agreeing hides the window, because the model has just cleared Visible.
        Sync();
      } else if (id == Id("DontAgreeBut") || id == IDCANCEL) {
        model_.DontAgreeButClick(ui_);
      }
      return 0;
    }
    case WM_CLOSE:
      model_.FormClose(ui_);
      // Returning 0 skips the default handling, so the window is not destroyed here; FormClose has
      // already ended the program.
      return 0;
    default: break;
  }
  return WindowView::OnMessage(message, wParam, lParam);
}

}  // namespace nox
