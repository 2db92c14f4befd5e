/*
 * Sets up the wizard window when it is created. FormCreate first ends the program when the
 * distribution's flags do not cover the running Windows. It then sets the title and every fixed
 * caption, places the window, reads the settings and enters step 0, in that order. The other form
 * events handle minimising, closing and destruction.
 */
#include <array>
#include <utility>

#include "app/background_win.h"
#include "engine/plain_message.h"
#include "wizard/main_win.h"
#include "wizard/os_check.h"
#include "wizard/wizard_texts.h"

namespace nox {

namespace {

constexpr int kBottomMargin = 80;

using ControlMember = Control TMainWin::*;
// Captions set once at creation; "&" marks the accelerator letter. Abort_But and Exit_But both
// take Alt+X.
constexpr std::array<std::pair<ControlMember, const char*>, 12> kCaptions{{
    {&TMainWin::SingleSecure, "Create only a s&ingle vaccination file"},
    {&TMainWin::DoubleSecure, "Create also a &second vaccination file:"},
    {&TMainWin::InstallTSR, "&Protect my computer with the resident module"},
    {&TMainWin::ProtectMacro, "Protect documents against macro-viruses"},
    {&TMainWin::SecondSecureName, kDefaultSecondName},
    {&TMainWin::CreateRescue, "C&reate a rescue diskette"},
    {&TMainWin::Rescue_Ready, "Diskette is ready in A:"},
    {&TMainWin::Restart_But, "&Restart"},
    {&TMainWin::Exit_But, "E&xit"},
    {&TMainWin::Back_But, "< &Back"},
    {&TMainWin::Forward_But, kNextCaption},
    {&TMainWin::Abort_But, "E&xit"},
}};

}  // namespace

// Only Windows 95 and Windows NT can match, each with its own flag. kOsOther, or Windows NT with
// only kFlagWindows95 set, gives false.
bool DistributionFitsSystem(std::uint8_t osKind, std::uint16_t flags) {
  return (osKind == kOsWindows95 && (flags & kFlagWindows95) != 0) ||
         (osKind == kOsWindowsNt && (flags & kFlagWindowsNt) != 0);
}

void TMainWin::FormCreate() {
  // The title is cleared and the background hidden before the box, so the box stands alone.
  if (!DistributionFitsSystem(session.OsKind, session.Config.EffectiveOptions.Flags)) {
    session.ApplicationTitle.clear();
    if (BackgroundWin != nullptr) BackgroundWin->Visible = false;
    ShowPlainMessage(session, kWrongVersionMessage + session.OsName);
    session.ui.EndProgram();
  }

  session.ApplicationTitle = kApplicationTitlePrefix + session.OsName;
  Caption = session.ApplicationTitle;

  // Writes each caption into its control through the member pointer.
  for (const auto& [member, text] : kCaptions) (this->*member).text = text;
  InstallType.text = "Please select the installation type you would like to perform:";
  InstallType.items = {"&Typical installation", "C&ustom installation"};

  PlaceWindow();

  PageText.reserve(1024);
  PageLine.reserve(1024);

  ReadSettings();

  CurrentStep = 0;
  EnterStep(CurrentStep);
}

// With a 1024×768 screen and a 560×400 window: Left = 512 − 280 = 232, Top = 768 − 400 − 80 = 288.
void TMainWin::PlaceWindow() {
  Left = session.ScreenWidth / 2 - Width / 2;
  Top = session.ScreenHeight - Height - kBottomMargin;
}

void TMainWin::FormDestroy() {
  PageText = std::string();
  PageLine = std::string();
}

void TMainWin::FormResize() {
  // Clears the window's own minimised flag and marks the whole application minimised instead; the
  // view then minimises every window.
  if (!Minimized) return;
  Minimized = false;
  session.ApplicationMinimized = true;
}

bool TMainWin::FormClose() {
  // Abort handling decides what happens. The false result always keeps the window open here.
  Abort_ButClick();
  return false;
}

void TMainWin::Exit_ButClick() { session.ui.EndProgram(); }

}  // namespace nox
