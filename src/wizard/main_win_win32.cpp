/*
 * Builds the wizard's Win32 window from a fixed layout and keeps it in step with the TMainWin
 * logic. Build makes one child control for each entry of kMainWinControls, plus two radio items
 * for InstallType, and keeps each HWND under its name in controls_. Sync copies the logic's
 * caption, place, texts, checks, visibility and focus onto the window, and RunHandler calls Sync
 * after every logic handler. OnMessage turns commands, colour requests, drawing, minimizing and
 * closing into calls on the logic, and syncing_ stops the window's own changes made during Sync
 * from coming back as user input.
 */
#include "wizard/main_win_win32.h"

#include <string_view>

#include "app/control_ids_win32.h"
#include "app/resource_ids_win32.h"
#include "app/user_interface_win32.h"
#include "wizard/main_win_controls.h"

namespace nox {

namespace {

// Where each control of the wizard sits: the picture on the left, the
// text box above the page's own controls, the file strip, and the buttons
// along the bottom.
struct ControlBox {
  // name is a control name of kMainWinControls; the four numbers are client coordinates in pixels.
  const char* name;
  int left, top, width, height;
};

// Boxes overlap because each page shows only its own controls. CurFiles starts with width zero on
// TotFiles' place, and Sync sets its width from the logic so it grows across TotFiles.
constexpr ControlBox kLayout[] = {
    {"TXT", 168, 8, 384, 170},          {"InstallType", 168, 186, 384, 84},
    {"DirName", 168, 196, 384, 24},     {"CreateRescue", 168, 196, 384, 22},
    {"SingleSecure", 168, 186, 384, 22}, {"DoubleSecure", 168, 210, 384, 22},
    {"SecondSecureName", 192, 236, 180, 24}, {"InstallTSR", 168, 190, 384, 22},
    {"ProtectMacro", 168, 216, 384, 22}, {"Rescue_Ready", 168, 196, 200, 28},
    {"Restart_But", 168, 196, 100, 28}, {"Exit_But", 276, 196, 100, 28},
    {"TotFiles", 168, 300, 304, 16},    {"CurFiles", 168, 300, 0, 16},
    {"DEBUG_LBL", 168, 324, 384, 16},   {"Back_But", 292, 358, 84, 28},
    {"Forward_But", 378, 358, 84, 28},  {"Abort_But", 468, 358, 84, 28},
};

// Linear search by name; a name missing from kLayout gets the first box, which is TXT's.
const ControlBox& BoxOf(const char* name) {
  for (const ControlBox& place : kLayout) {
    if (std::string_view(place.name) == name) return place;
  }
  return kLayout[0];
}

// Not WS_CLIPCHILDREN: the group box of InstallType is drawn over the
// window's own background.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr RECT kPicture{8, 8, 8 + 150, 8 + 330};

// Looks up the numeric id by window and control name in the shared id table; NameOf below does the
// reverse.
int Id(const char* name) { return ControlIdOf("TMainWin", name); }

// Ids of other windows and unknown ids give an empty name, which OnCommand ignores.
const char* NameOf(int id) {
  for (const ControlId& c : kControlIds) {
    if (c.id == id && std::string_view(c.window) == "TMainWin") return c.name;
  }
  return "";
}

}  // namespace

MainWinView::MainWinView(TMainWin& model, Win32UserInterface& ui, HWND owner)
    : model_(model),
      ui_(ui),
      picture_(NOX_PICTURE_WIZARD, GetSysColor(COLOR_3DFACE)),
      blue_(CreateSolidBrush(RGB(0, 0, 255))) {
  // The frame is sized around the fixed client size so the client area fits the layout; the
  // position comes later from Place.
  const SIZE frame = FrameSize(kStyle, kExStyle, TMainWin::ClientWidth, TMainWin::ClientHeight);
  CreateView("TMainWin", GetSysColorBrush(COLOR_3DFACE), kExStyle, kStyle, "", 0, 0, frame.cx,
             frame.cy, owner);
  MarkDialogKeys(hwnd_);
  Build();
}

void MainWinView::Build() {
  // The picture is owner-drawn: WM_DRAWITEM paints picture_ into this box.
  MakeControl(hwnd_, "STATIC", SS_OWNERDRAW | WS_VISIBLE, Id("Picture"), kPicture.left, kPicture.top,
              kPicture.right - kPicture.left, kPicture.bottom - kPicture.top);
  // An etched line with id 0 at top 346, just above the button row at 358, not tied to any control
  // of the logic.
  MakeControl(hwnd_, "STATIC", SS_ETCHEDHORZ | WS_VISIBLE, 0, 8, 346, 544, 2);

  for (const MainWinControl& entry : kMainWinControls) {
    const ControlBox& layout = BoxOf(entry.name);
    DWORD style = 0, exStyle = 0;
    const char* className = "BUTTON";
    // Class and style follow the control's kind; only Edit and Memo get the sunken client edge.
    switch (entry.kind) {
      case ControlKind::Edit:
        className = "EDIT";
        style = ES_AUTOHSCROLL | WS_TABSTOP;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::RadioGroup: style = BS_GROUPBOX; break;
      case ControlKind::CheckBox: style = BS_AUTOCHECKBOX | WS_TABSTOP; break;
      case ControlKind::RadioButton: style = BS_RADIOBUTTON | WS_TABSTOP; break;
      case ControlKind::Memo:
        className = "EDIT";
        style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Button: style = BS_PUSHBUTTON | WS_TABSTOP; break;
      case ControlKind::Frame: className = "STATIC"; style = SS_BLACKFRAME; break;
      case ControlKind::Bar: className = "STATIC"; style = SS_LEFT; break;
      case ControlKind::Label: className = "STATIC"; style = SS_LEFT | SS_NOPREFIX; break;
    }
    HWND control = MakeControl(hwnd_, className, style, Id(entry.name), layout.left, layout.top,
                               layout.width, layout.height, exStyle);
    controls_[entry.name] = control;
    // Edits take at most 255 characters.
    if (entry.kind == ControlKind::Edit) SendMessageA(control, EM_LIMITTEXT, 255, 0);
    if (entry.kind == ControlKind::RadioGroup) {
      // The items are the window's own buttons, so that their clicks come
      // to it; the group box only frames them.
      for (int i = 0; i < kInstallTypeItems; ++i) {
        // Items are named InstallType_Item0 and _Item1, each 26 pixels below the last, so item 1's
        // top is 186 + 24 + 26 = 236. Only item 0 has WS_GROUP, which starts the group, and plain
        // BS_RADIOBUTTON leaves the check to Sync.
        const std::string item = std::string(entry.name) + "_Item" + std::to_string(i);
        controls_[item] = MakeControl(hwnd_, "BUTTON", BS_RADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
                                      Id(item.c_str()), layout.left + 16, layout.top + 24 + 26 * i,
                                      layout.width - 32, 22);
      }
    }
  }
  // Forward_But is drawn as the default button, matching the DM_GETDEFID answer below.
  SendMessageA(controls_.at("Forward_But"), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void MainWinView::FormCreate() {
  // The frame's size is known before the window is shown.
  RECT frame{};
  // The outer frame size goes to the logic before PlaceWindow so it can place the whole window.
  // The create handler then runs through RunHandler, so the first Sync follows it.
  GetWindowRect(hwnd_, &frame);
  model_.Width = frame.right - frame.left;
  model_.Height = frame.bottom - frame.top;
  model_.PlaceWindow();
  RunHandler([this] { model_.FormCreate(); });
}

bool MainWinView::RunHandler(const std::function<void()>& handler) {
  // Sync runs whether or not the handler failed, so whatever the handler changed before its error
  // still shows.
  const bool ok = RunWizardHandler(model_, handler);
  Sync();
  return ok;
}

HWND MainWinView::Control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

std::string MainWinView::Look() const {
  // Starts with the step number and Next's caption, then adds each visible control's name in table
  // order; the InstallType items are not listed apart.
  std::string look = "step " + std::to_string(model_.CurrentStep) + " " + model_.Forward_But.text;
  for (const MainWinControl& entry : kMainWinControls) {
    if ((model_.*entry.member).visible) look += std::string(" ") + entry.name;
  }
  return look;
}

void MainWinView::SyncControl(const std::string& name, const nox::Control& control) {
  HWND hwnd = controls_.at(name);
  // The group box takes InstallType's text, and each item takes its caption from items, an empty
  // one past its end. Only the item at itemIndex is checked, none when itemIndex is out of range,
  // and every item follows the group's enabled and visible state.
  if (name == "InstallType") {
    SetWindowTextIfDifferent(hwnd, control.text);
    for (int i = 0; i < kInstallTypeItems; ++i) {
      HWND item = controls_.at(name + "_Item" + std::to_string(i));
      SetWindowTextIfDifferent(item, i < static_cast<int>(control.items.size())
                                         ? control.items[static_cast<std::size_t>(i)]
                                         : std::string());
      SendMessageA(item, BM_SETCHECK, control.itemIndex == i ? BST_CHECKED : BST_UNCHECKED, 0);
      EnableIfDifferent(item, control.enabled);
      ShowIfDifferent(item, control.visible);
    }
  } else if (name == "CurFiles" || name == "TotFiles") {
    RECT box{};
    GetWindowRect(hwnd, &box);
    if (box.right - box.left != control.width) {
      SetWindowPos(hwnd, nullptr, 0, 0, control.width, box.bottom - box.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  } else {
    SetWindowTextIfDifferent(hwnd, control.text);
  }
  const ControlKind kind = FindMainWinControl(name)->kind;
  // Check state is written on every Sync, not only when it changed.
  if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton) {
    SendMessageA(hwnd, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // TXT is repainted each time, so a change of TXT.black shows even when the text is the same.
  if (name == "TXT") InvalidateRect(hwnd, nullptr, FALSE);
  EnableIfDifferent(hwnd, control.enabled);
  ShowIfDifferent(hwnd, control.visible);
}

void MainWinView::Sync() {
  // While syncing_ is set, OnCommand ignores the EN_CHANGE and click notifications that the writes
  // below raise.
  syncing_ = true;
  SetWindowTextIfDifferent(hwnd_, model_.Caption);
  Place();
  for (const MainWinControl& entry : kMainWinControls) SyncControl(entry.name, model_.*entry.member);
  // Raises CurFiles above TotFiles, which shares its box, so the growing bar is drawn on top.
  SetWindowPos(controls_.at("CurFiles"), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (model_.Visible != (IsWindowVisible(hwnd_) != FALSE)) {
    ShowWindow(hwnd_, model_.Visible ? SW_SHOW : SW_HIDE);
  }
  // Each request moves the focus, also to the control that had it last.
  if (model_.FocusRequests != shownFocusRequests_) {
    shownFocusRequests_ = model_.FocusRequests;
    // An empty or unknown name leaves the focus where it is.
    if (HWND focus = Control(model_.FocusedControl)) SetFocus(focus);
  }
  syncing_ = false;
}

void MainWinView::Place() {
  // Only a new place from the logic moves the window: one the user dragged
  // stays where they put it.
  if (placed_ && placedLeft_ == model_.Left && placedTop_ == model_.Top) return;
  // For example, while the logic keeps Left 100 and Top 50, each later Sync finds the remembered
  // 100 and 50 and leaves a dragged window alone.
  placed_ = true;
  placedLeft_ = model_.Left;
  placedTop_ = model_.Top;
  // SWP_NOSIZE: the frame size was fixed at creation.
  SetWindowPos(hwnd_, nullptr, model_.Left, model_.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH MainWinView::ColourOf(HWND control, HDC dc) {
  // CurFiles' background is painted with the blue brush, which makes it a blue bar.
  if (control == controls_.at("CurFiles")) return blue_;
  if (control == controls_.at("TXT")) {
    // Page text is navy until the confirmation page sets TXT.black.
    SetTextColor(dc, model_.TXT.black ? RGB(0, 0, 0) : kNavy);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  // Labels, boxes and buttons sit on the window's face.
  SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  return GetSysColorBrush(COLOR_3DFACE);
}

void MainWinView::OnCommand(int id, int code) {
  const std::string name = NameOf(id);
  // Drops ids not in TMainWin's table and anything raised while Sync writes to the controls.
  if (name.empty() || syncing_) return;
  if (code == EN_CHANGE) {
    // Typed text goes straight into the logic without a Sync, so the edit is not rewritten while
    // the user types.
    if (nox::Control* control = model_.FindControl(name)) control->text = WindowText(controls_.at(name));
    return;
  }
  if (code != BN_CLICKED) return;
  if (name == "InstallType_Item0" || name == "InstallType_Item1") {
    // The item's last digit, '0' or '1', becomes itemIndex; the Sync that follows checks the item,
    // since these buttons do not check themselves.
    model_.InstallType.itemIndex = name.back() - '0';
    Sync();
    return;
  }
  const MainWinControl* entry = FindMainWinControl(name);
  if (entry == nullptr) return;
  if (entry->kind == ControlKind::CheckBox) {
    (model_.*entry->member).checked = SendMessageA(controls_.at(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return;
  }
  // Other buttons run their click member through RunHandler, so error handling and a Sync follow.
  if (entry->click != nullptr) {
    TMainWin* model = &model_;
    auto handler = entry->click;
    RunHandler([model, handler] { (model->*handler)(); });
  }
}

void MainWinView::OnMinimized() {
  // Minimized is set before FormResize runs, so the handler sees it.
  model_.Minimized = true;
  RunHandler([this] { model_.FormResize(); });
  // The rest runs only when ApplicationMinimized is set after the handler.
  if (!model_.session.ApplicationMinimized) return;
  // The wizard comes back and the application goes to the taskbar as a
  // whole: the background window, which owns the others.
  minimizing_ = true;
  ShowWindow(hwnd_, SW_RESTORE);
  if (HWND owner = GetWindow(hwnd_, GW_OWNER)) ShowWindow(owner, SW_MINIMIZE);
  minimizing_ = false;
}

LRESULT MainWinView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Enter and Esc as the dialog manager sends them.
      if (id == IDOK || id == IDCANCEL) {
        HWND button = controls_.at(id == IDOK ? "Forward_But" : "Abort_But");
        // A hidden or disabled button makes the key do nothing, as with Enter once navigation is
        // disabled.
        if (IsWindowVisible(button) && IsWindowEnabled(button)) SendMessageA(button, BM_CLICK, 0, 0);
        return 0;
      }
      OnCommand(id, HIWORD(wParam));
      return 0;
    }
    case DM_GETDEFID:
      // Tells the dialog manager that Forward_But is the default button.
      return MAKELRESULT(Id("Forward_But"), DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // ColourOf sets the DC's colours and returns the brush for the control's background.
      return reinterpret_cast<LRESULT>(ColourOf(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only the picture is owner-drawn, so every WM_DRAWITEM paints it at its fixed size.
      picture_.Draw(item->hDC, 0, 0, kPicture.right - kPicture.left, kPicture.bottom - kPicture.top);
      return TRUE;
    }
    case WM_SIZE:
      // Minimizes caused by OnMinimized's own calls are skipped.
      if (wParam == SIZE_MINIMIZED && !minimizing_) OnMinimized();
      break;
    case WM_SHOWWINDOW:
      // The application comes back as a whole with the background window.
      if (wParam != FALSE && lParam == SW_PARENTOPENING) model_.session.ApplicationMinimized = false;
      break;
    case WM_CLOSE:
      // The message is not passed on, so closing is left to FormClose.
      RunHandler([this] { model_.FormClose(); });
      return 0;
    default: break;
  }
  // Unhandled messages, and those that break out of the switch, go on to WindowView.
  return WindowView::OnMessage(message, wParam, lParam);
}

}  // namespace nox
