/*
 * Runs the setup's windows as logic alone, with a script player standing in for the user. Run
 * creates the windows, starts the setup, and then holds the run first in the agreement and then in
 * the wizard through the interface's RunModal. Whenever a modal window or the installation waits,
 * the interface calls AtIdle; Perform then checks the player's action against the control it names
 * and calls the handler that the windowed control would call. Message boxes reach AtMessageBox,
 * which matches the player's answer against the box's buttons. Find looks a name up in
 * kOtherControls first, then in the wizard's table, then among the InstallType items.
 */
#include "app/headless_setup.h"

#include "app/run_journal.h"
#include "app/startup.h"
#include "platform/ansi_string.h"

namespace nox {

namespace {

using Verb = ScriptCommand::Verb;

// The controls of the other windows, and the wizard's picture, by the names
// the windowed program gives them; the wizard's own are in kMainWinControls.
struct OtherControl {
  const char* window;
  const char* name;
  ControlKind kind;
  // A null member means the control counts as shown whenever its window is. Otherwise Find also
  // requires the agreement's own visible flag for this control.
  Control TAgreementWin::*agreement;  // the agreement's state of it, if it has one
};

// Find searches this table before the wizard's, and every entry here counts as enabled. Of these
// entries, only AgreeBut and DontAgreeBut are buttons, so a click on any other entry is refused.
constexpr OtherControl kOtherControls[] = {
    {"TBackgroundWin", "Title2", ControlKind::Label, nullptr},
    {"TBackgroundWin", "Title1", ControlKind::Label, nullptr},
    {"TBackgroundWin", "ProdVersion", ControlKind::Label, nullptr},
    {"TBackgroundWin", "ProdCopyright", ControlKind::Label, nullptr},
    {"TAgreementWin", "Image1", ControlKind::Label, nullptr},
    {"TAgreementWin", "Attention_Lbl", ControlKind::Label, &TAgreementWin::Attention_Lbl},
    {"TAgreementWin", "Memo", ControlKind::Memo, &TAgreementWin::Memo},
    {"TAgreementWin", "AgreeBut", ControlKind::Button, &TAgreementWin::AgreeBut},
    {"TAgreementWin", "DontAgreeBut", ControlKind::Button, &TAgreementWin::DontAgreeBut},
    {"TInstallProgress", "Panel", ControlKind::Frame, nullptr},
    {"TInstallProgress", "Title", ControlKind::Label, nullptr},
    {"TInstallProgress", "Text", ControlKind::Label, nullptr},
    {"TInstallProgress", "SetupBmp", ControlKind::Label, nullptr},
    {"TInstallProgress", "SyringeBmp", ControlKind::Label, nullptr},
    {"TInstallProgress", "ProgressBar", ControlKind::Bar, nullptr},
    {"TMainWin", "Picture", ControlKind::Label, nullptr},
};

// The item names by index. Find turns InstallType_Item1 into a radio button with item 1, and a
// click on it sets InstallType.itemIndex to 1.
constexpr const char* kInstallTypeItemNames[kInstallTypeItems] = {"InstallType_Item0", "InstallType_Item1"};

// Kinds that a click, a check mark or a text reaches.
bool IsButton(ControlKind kind) {
  // Check boxes and radio buttons also take a click, so Click covers toggling a check box and
  // choosing a radio item.
  return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}
// Only these kinds have a checked state for Check and Uncheck to compare; a RadioGroup is reached
// through Select instead.
bool IsCheckable(ControlKind kind) { return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton; }

}  // namespace

HeadlessSetup::HeadlessSetup(Session& session, HeadlessUserInterface& ui, ScriptPlayer& player)
    : session_(session), ui_(ui), player_(player), windows_(session) {
}

int HeadlessSetup::Run(int screenWidth, int screenHeight) {
  // The session holds the screen size before any create handler runs.
  session_.ScreenWidth = screenWidth;
  session_.ScreenHeight = screenHeight;
  windows_.background.FormCreate(session_.OsName, screenWidth, screenHeight);
  windows_.agreement.FormCreate();
  windows_.progress.FormCreate();
  // Only the wizard's handlers go through RunHandler. Its result matters only for StartSetup
  // below.
  RunHandler([this] { windows_.wizard.FormCreate(); });

  JournalStart(session_);
  // An error raised here, before the windows' message loop, ends the run.
  if (!RunHandler([this] { windows_.wizard.StartSetup(); })) return 1;
  // While the agreement is modal, the wizard is hidden, so a command for a wizard control is
  // refused as hidden. This RunModal ends once AgreeBut has set agreed_.
  windows_.wizard.Visible = false;
  windows_.agreement.Visible = true;
  ui_.RunModal("TAgreementWin", "the agreement window", [this] { return agreed_; },
               [this] { return windows_.agreement.Visible; });
  windows_.wizard.Visible = true;
  // The wizard is finished only by ending the program.
  ui_.RunModal("TMainWin", "the wizard window", [] { return false; }, [this] { return windows_.wizard.Visible; });
  return 0;
}

// Close is accepted for every box, as a box closed without a button. For a box with Yes and No, an
// answer of Cancel is a mistake.
Button HeadlessSetup::AtMessageBox(const HeadlessBox& box) {
  const ScriptCommand& command = player_.NextAnswer(box.text);
  if (command.answer == Button::Close) return Button::Close;
  for (Button button : box.buttons) {
    if (button == command.answer) return button;
  }
  player_.Mistake(command, "the message box has no such button");
}

// Each idle moment consumes one action from the player, and the player is told where the program
// waits.
void HeadlessSetup::AtIdle(const std::string& where) { Perform(player_.NextAction(where)); }

bool HeadlessSetup::Find(const std::string& name, Found& found) {
  for (const OtherControl& other : kOtherControls) {
    if (name != other.name) continue;
    const std::string window = other.window;
    // A window name other than the first three falls to the wizard, which covers TMainWin's
    // Picture.
    bool shown = window == "TBackgroundWin"     ? windows_.background.Visible
                 : window == "TAgreementWin"    ? windows_.agreement.Visible
                 : window == "TInstallProgress" ? windows_.progress.Visible
                                                : windows_.wizard.Visible;
    if (other.agreement != nullptr) shown = shown && (windows_.agreement.*other.agreement).visible;
    found = Found{other.window, other.kind, shown, true};
    return true;
  }
  if (const MainWinControl* control = FindMainWinControl(name)) {
    const Control& state = windows_.wizard.*control->member;
    // Being shown needs both the wizard and the control to be visible; being enabled is the
    // control's own state.
    found = Found{"TMainWin", control->kind, windows_.wizard.Visible && state.visible, state.enabled, control};
    return true;
  }
  // The items take their visibility and enabled state from the group. They carry no wizard entry,
  // so Click recognises them by item >= 0.
  for (int i = 0; i < kInstallTypeItems; ++i) {
    if (name != kInstallTypeItemNames[i]) continue;
    const Control& group = windows_.wizard.InstallType;
    found = Found{"TMainWin", ControlKind::RadioButton, windows_.wizard.Visible && group.visible, group.enabled, nullptr, i};
    return true;
  }
  return false;
}

// The checks run in order: exists, shown, enabled, then belongs to the modal window. Find gets the
// UTF-8 name; the ANSI form is used only in the mistake texts.
HeadlessSetup::Found HeadlessSetup::ControlFor(const ScriptCommand& command) {
  const std::string target = AnsiFromUtf8(command.target);
  Found found{};
  if (!Find(command.target, found)) player_.Mistake(command, "there is no control " + target);
  if (!found.visible) player_.Mistake(command, target + " is hidden");
  if (!found.enabled) player_.Mistake(command, target + " is disabled");
  const std::string& modal = ui_.ModalWindow();
  if (!modal.empty() && modal != found.window) {
    player_.Mistake(command, target + " is behind the modal window " + modal);
  }
  return found;
}

void HeadlessSetup::Click(const Found& control, const ScriptCommand& command) {
  // A radio item just sets itemIndex, and no click handler runs.
  if (control.item >= 0) {
    windows_.wizard.InstallType.itemIndex = control.item;
    return;
  }
  // Without an item or a wizard entry, a button can only be AgreeBut or DontAgreeBut, so every
  // other case is DontAgreeBut.
  if (control.wizard == nullptr) {
    if (command.target == "AgreeBut") {
      windows_.agreement.AgreeButClick();
      // Setting agreed_ ends the agreement's RunModal at its next check.
      agreed_ = true;
    } else {
      windows_.agreement.DontAgreeButClick(ui_);
    }
    return;
  }
  Control& state = windows_.wizard.*control.wizard->member;
  // A check box is toggled before its handler runs, so the handler sees the new state. Radio
  // buttons in the wizard table are left to their handler.
  if (control.kind == ControlKind::CheckBox) state.checked = !state.checked;
  if (control.wizard->click != nullptr) {
    auto handler = control.wizard->click;
    RunHandler([this, handler] { (windows_.wizard.*handler)(); });
  }
}

void HeadlessSetup::Close(const ScriptCommand& command) {
  const std::string& window = command.target;
  // The script names only the windows in kScriptWindows.
  const bool shown = window == "TMainWin"         ? windows_.wizard.Visible
                     : window == "TBackgroundWin" ? windows_.background.Visible
                                                  : windows_.agreement.Visible;
  if (!shown) player_.Mistake(command, AnsiFromUtf8(window) + " is not shown");
  if (window == "TMainWin") {
    RunHandler([this] { windows_.wizard.FormClose(); });
  } else if (window == "TBackgroundWin") {
    windows_.background.FormClose(ui_, session_.ApplicationTitle);
  } else {
    windows_.agreement.FormClose(ui_);
  }
}

void HeadlessSetup::Perform(const ScriptCommand& command) {
  const std::string target = AnsiFromUtf8(command.target);
  switch (command.verb) {
    // An answer is taken only inside AtMessageBox, so one given here as an action is a mistake.
    case Verb::Answer:
      player_.Mistake(command, "no message box is open");
    // A medium change names no control, so it is not checked against the modal window.
    case Verb::Insert:
    case Verb::Eject:
      player_.ChangeMedium(command);
      return;
    case Verb::Close:
      Close(command);
      return;
    case Verb::Click: {
      const Found control = ControlFor(command);
      if (!IsButton(control.kind)) player_.Mistake(command, target + " is not a button");
      Click(control, command);
      return;
    }
    case Verb::Set: {
      const Found control = ControlFor(command);
      // Edit boxes exist only in the wizard's table, so control.wizard is set here.
      if (control.kind != ControlKind::Edit) player_.Mistake(command, target + " is not an edit box");
      // The edit boxes hold a short string.
      (windows_.wizard.*control.wizard->member).text = Short(AnsiFromUtf8(command.text));
      return;
    }
    case Verb::Check:
    case Verb::Uncheck: {
      const Found control = ControlFor(command);
      if (!IsCheckable(control.kind)) player_.Mistake(command, target + " cannot be checked");
      const bool wanted = command.verb == Verb::Check;
      if (!wanted && control.kind == ControlKind::RadioButton) {
        player_.Mistake(command, target + " is a radio button: check another one instead");
      }
      const bool checked = control.item >= 0 ? windows_.wizard.InstallType.itemIndex == control.item
                                             : (windows_.wizard.*control.wizard->member).checked;
      // Check and Uncheck act only when the state differs. Checking an already checked
      // CreateRescue does nothing, and checking InstallType_Item1 while itemIndex is 0 clicks it,
      // setting itemIndex to 1.
      if (checked != wanted) Click(control, command);
      return;
    }
    case Verb::Select: {
      const Found control = ControlFor(command);
      if (control.kind != ControlKind::RadioGroup) player_.Mistake(command, target + " is not a radio group");
      // An index equal to kInstallTypeItems or above is refused.
      if (command.index >= kInstallTypeItems) {
        player_.Mistake(command, target + " has no item " + std::to_string(command.index));
      }
      // Select sets itemIndex directly, without any click handler.
      windows_.wizard.InstallType.itemIndex = command.index;
      return;
    }
  }
}

void RunHeadless(Machine& machine, Journal& journal, ScriptPlayer& player, const std::string& exe,
                 std::vector<std::string> parameters, int screenWidth, int screenHeight) {
  HeadlessUserInterface ui(journal, &machine.Files());
  Session session(machine, ui, journal);
  // The script is in place before start-up, which may already show a box.
  HeadlessSetup setup(session, ui, player);
  // Without a player set, ShowMessage throws logic_error for any box that start-up shows.
  ui.SetUserWaits(&setup);
  StartUp(session, exe, std::move(parameters));
  // Run's result becomes the exit code, and Exit ends the run there.
  ui.Exit(setup.Run(screenWidth, screenHeight));
}

}  // namespace nox
