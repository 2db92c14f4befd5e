/*
 * Holds each wizard page's text and the rules for entering and leaving a page. EnterStep sets the
 * page text, shows the page's controls, builds a summary of the choices on the confirmation step
 * through PageLine and AppendPageLine, and records the page in the session journal. LeaveStep runs
 * the checks of the directory and vaccination pages and otherwise hides the page's controls or
 * resets the confirmation look. HideStepControls hides a page's controls without any check, and
 * callers pair LeaveStep on the old step with EnterStep on the new one.
 */
#include "wizard/main_win.h"

#include <array>

#include "wizard/wizard_texts.h"

namespace nox {

namespace {

// Indexed by step; a step past the last entry leaves PageText as it was.
constexpr std::array<const char*, 6> kPageTexts{
    // 0: welcome and installation type
    "Welcome to your NOXWALL Installation!\r\n\r\n"
    "This program will install NOXWALL onto your hard-disk and will entirely protect your "
    "computer from viruses.\r\n\r\n"
    "NOXWALL is protected by copyright law, and copying or passing it on without a licence "
    "is not permitted.",
    // 1: directory
    "Please indicate the directory you want NOXWALL to be installed in:",
    // 2: rescue diskette
    "Do you want NOXWALL to create a rescue disk for your computer?\r\n"
    "This rescue diskette may be necessary for accessing the hard-disk in some situations.\r\n\r\n"
    "Remark: your computer will not be fully protected if you do not create the rescue disk!",
    // 3: vaccination file
    "NOXWALL will vaccinate all your executable files using a vaccination file called "
    "VACCINE.ATV.\r\n"
    "In order to get even more security, every vaccination file created by NOXWALL can be "
    "backed up into a second file.\r\n\r\n"
    "Choose a name and enter it in the box below:",
    // 4: resident module and macro protection
    "NOXWALL's memory-resident module permanently watches and protects your computer against "
    "known and unknown viruses.\r\n"
    "It is recommended to activate this protection.\r\n\r\n"
    "Also, you should have NOXWALL protecting your computer against macro-viruses.",
    // 5: confirmation; the summary lines follow
    "NOXWALL is ready to be installed on your computer.\r\n\r\n"
    "Please confirm your choices:\r\n",
};

}  // namespace

// PageText is the text being built; the summary grows one PageLine at a time.
void TMainWin::AppendPageLine() { PageText += PageLine; }

void TMainWin::EnterStep(std::uint8_t step) {
  // Back is disabled only on the welcome page.
  Back_But.enabled = step != 0;
  if (step < kPageTexts.size()) PageText = kPageTexts[step];
  switch (step) {
    case 0:
      InstallType.visible = true;
      break;
    case 1:
      // The proposed directory exists while the page is shown, so that
      // the user sees it is usable; leaving the page removes it again.
      TXT.text.clear();
      PageCreatedDir.clear();
      DirName.visible = true;
      // The user types here at once, also when a check sends them back.
      GiveFocus("DirName");
      // PageCreatedDir is set only when this call made the directory, so CheckDirectory removes
      // only a directory made here, never one that already existed.
      if (session.machine.Files().MakeDir(DirName.text) == kErrorSuccess) {
        PageCreatedDir = DirName.text;
      }
      break;
    case 2:
      CreateRescue.visible = true;
      break;
    case 3:
      SingleSecure.visible = true;
      DoubleSecure.visible = true;
      SecondSecureName.visible = true;
      if (DoubleSecure.checked) GiveFocus("SecondSecureName");
      break;
    case 4:
      InstallTSR.visible = true;
      ProtectMacro.visible = true;
      break;
    case 5:
      // Next becomes the install button and the text turns black; LeaveStep on step 5 puts both
      // back.
      Forward_But.text = kInstallCaption;
      TXT.black = true;
      // For example, with only the rescue disk checked, the page text is followed by the directory
      // line and then the rescue line.
      PageLine = "o  Directory: " + DirName.text + "\r\n";
      AppendPageLine();
      if (CreateRescue.checked) {
        PageLine = "o  Create rescue disk\r\n";
        AppendPageLine();
      }
      if (DoubleSecure.checked) {
        PageLine = "o  Second vaccination file: " + SecondSecureName.text + "\r\n";
        AppendPageLine();
      }
      if (InstallTSR.checked) {
        PageLine = "o  Install memory-resident module\r\n";
        AppendPageLine();
      }
      if (ProtectMacro.checked) {
        PageLine = "o  Document macros protection\r\n";
        AppendPageLine();
      }
      break;
    default:
      break;
  }
  // Set after the switch, so TXT and the journal get the summary lines of step 5 as well.
  TXT.text = PageText;
  session.journal.Event("page", {{"step", static_cast<long long>(step)}, {"text", PageText}});
}

// Returns false to keep the user on the page; only steps 1 and 3 can refuse.
bool TMainWin::LeaveStep(std::uint8_t step) {
  switch (step) {
    case 1:
      return CheckDirectory();
    case 3:
      // A refused name keeps the page as it is, for the user to correct.
      if (DoubleSecure.checked && !CheckSecondName()) return false;
      HideStepControls(step);
      return true;
    case 5:
      // Leaving the confirmation, either forward into the installation or back, restores Next's
      // caption and the navy text.
      Forward_But.text = kNextCaption;
      TXT.black = false;
      return true;
    default:
      HideStepControls(step);
      return true;
  }
}

// Hides only the page's own controls; TXT and the buttons stay.
void TMainWin::HideStepControls(std::uint8_t step) {
  switch (step) {
    case 0:
      InstallType.visible = false;
      break;
    case 1:
      DirName.visible = false;
      break;
    case 2:
      CreateRescue.visible = false;
      break;
    case 3:
      SingleSecure.visible = false;
      DoubleSecure.visible = false;
      SecondSecureName.visible = false;
      break;
    case 4:
      InstallTSR.visible = false;
      ProtectMacro.visible = false;
      break;
    default:
      break;
  }
}

}  // namespace nox
