// The Win32 windows and boxes under Wine: what they show, the keys and
// messages that drive them, the modal loops, the script and the pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/agreement_win.h"
#include "app/agreement_win_win32.h"
#include "app/background_win.h"
#include "app/background_win_win32.h"
#include "app/control_ids_win32.h"
#include "app/install_progress_win32.h"
#include "app/message_box_win32.h"
#include "app/png_image.h"
#include "app/screenshots_win32.h"
#include "app/script.h"
#include "app/script_driver_win32.h"
#include "app/user_interface_win32.h"
#include "app/window_kit_win32.h"

namespace nox {

namespace {

// Plays the user with test code.
class Hand : public UserWaitsWin32 {
 public:
  // Each test assigns the callback it needs before ui.SetUserWaits(&hand). An unassigned
  // std::function throws std::bad_function_call if called.
  std::function<void(MessageBoxWindow&)> atBox;
  std::function<void(const std::string&)> atIdle;
  void AtMessageBox(MessageBoxWindow& box) override { atBox(box); }
  void AtIdle(const std::string& where) override { atIdle(where); }
};

class WindowsTest : public ::testing::Test {
 protected:
  // The journal writes to a temporary file named per process, and Lines reads that file back from
  // disk.
  void SetUp() override { ASSERT_TRUE(journal.Open(journalFile.path)); }

  // What the journal holds so far, and its last line.
  std::string Lines() const {
    std::ifstream in(journalFile.path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string LastLine() const {
    std::string lines = Lines();
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();
    // With a single line, rfind returns npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return lines.substr(lines.rfind('\n') + 1);
  }

  // Lets the queue run until the condition holds, blocking between messages
  // (a script's waits for the user are not asked).
  void RunUntil(const std::function<bool()>& done) {
    // At most 200 rounds, each waiting up to a second, so a condition that never holds ends the
    // loop instead of hanging. MWMO_INPUTAVAILABLE returns at once when input is already queued.
    for (int i = 0; i < 200 && !done(); ++i) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 1000, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      ui.ProcessEvents();
    }
  }

  // Removed once the journal is closed.
  struct TempFile {
    std::filesystem::path path;
    TempFile() {
      char temp[MAX_PATH];
      GetTempPathA(MAX_PATH, temp);
      // The process id in the name keeps test processes that run at once from sharing a journal.
      path = std::filesystem::path(temp) / ("nox-ui-" + std::to_string(GetCurrentProcessId()) + ".jsonl");
    }
    ~TempFile() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } journalFile;
  // Members are destroyed in reverse order, so the journal closes before journalFile removes its
  // file. ui holds the journal and so comes after it.
  Journal journal;
  Win32UserInterface ui{journal};
  Hand hand;
};

std::string Text(HWND window) { return WindowText(window); }

LONG Style(HWND window) { return GetWindowLongA(window, GWL_STYLE); }

TEST_F(WindowsTest, MessageBoxesOfEveryKindShowTheirTextsAndButtonsAndJournalTheAnswer) {
  struct Case {
    MessageKind kind;
    std::vector<Button> buttons;
    std::vector<std::string> captions;
    Button answer;
    const char* journalled;
  };
  // The first button listed is always the default. The icon (id 100) appears on every kind but
  // Plain, and Retry is found only on the Error box.
  const Case cases[] = {
      {MessageKind::Plain, {Button::Ok}, {"OK"}, Button::Ok, R"("kind":"plain")"},
      {MessageKind::Information, {Button::Ok}, {"OK"}, Button::Ok, R"("kind":"information")"},
      {MessageKind::Warning, {Button::Ok, Button::Abort}, {"OK", "&Abort"}, Button::Abort, R"("answer":"Abort")"},
      {MessageKind::Error, {Button::Abort, Button::Retry, Button::Ignore}, {"&Abort", "&Retry", "&Ignore"},
       Button::Ignore, R"("buttons":["Abort","Retry","Ignore"])"},
      {MessageKind::Confirmation, {Button::Yes, Button::No, Button::Cancel}, {"&Yes", "&No", "Cancel"},
       Button::No, R"("answer":"No")"},
      {MessageKind::Confirmation, {Button::Yes, Button::No}, {"&Yes", "&No"}, Button::Yes,
       R"("kind":"confirmation")"},
  };
  const std::string caption = "NOXWALL Installation for Windows 95";
  // Text with a non-ASCII byte and a CRLF must come back from the static control unchanged.
  const std::string text = "Insert the disk \xA9 2 in A:\r\nthen press OK.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journalled);
    hand.atBox = [&](MessageBoxWindow& box) {
      EXPECT_EQ(Text(box.Handle()), caption);
      EXPECT_EQ(Text(GetDlgItem(box.Handle(), kMessageTextId)), text);
      EXPECT_EQ(GetDlgItem(box.Handle(), 100) != nullptr, c.kind != MessageKind::Plain) << "icon";
      for (std::size_t i = 0; i < c.buttons.size(); ++i) {
        HWND button = box.ButtonFor(c.buttons[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Text(button), c.captions[i]);
        EXPECT_EQ(GetDlgCtrlID(button), ButtonId(c.buttons[i]));
        // Only the first button carries the BS_DEFPUSHBUTTON style.
        EXPECT_EQ((Style(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON, i == 0);
      }
      EXPECT_EQ(box.ButtonFor(Button::Retry) != nullptr, c.kind == MessageKind::Error);
      // BM_CLICK is sent, not posted, so the box is answered before the callback returns to
      // ShowMessage.
      SendMessageA(box.ButtonFor(c.answer), BM_CLICK, 0, 0);
    };
    ui.SetUserWaits(&hand);
    EXPECT_EQ(ui.ShowMessage(c.kind, caption, text, c.buttons), c.answer);
    // The last journal line must hold this case's fragment: the kind, the buttons or the answer.
    EXPECT_NE(LastLine().find(c.journalled), std::string::npos) << LastLine();
  }
}

TEST_F(WindowsTest, EscEnterAndTheCloseBoxOfAMessageBox) {
  struct Case {
    std::vector<Button> buttons;
    WPARAM key;  // 0: the close box
    Button answer;
  };
  // Esc answers Cancel when present and OK on an OK-only box. Enter answers the default, first,
  // button. The close box answers Button::Close.
  const Case cases[] = {
      {{Button::Yes, Button::No, Button::Cancel}, VK_ESCAPE, Button::Cancel},
      {{Button::Ok}, VK_ESCAPE, Button::Ok},
      {{Button::Abort, Button::Retry, Button::Ignore}, VK_RETURN, Button::Abort},
      {{Button::Ok, Button::Abort}, 0, Button::Close},
  };
  for (const Case& c : cases) {
    hand.atBox = [&](MessageBoxWindow& box) {
      if (c.key == 0) {
        SendMessageA(box.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      } else {
        // The key goes to the focused control, or to the first button when nothing has focus.
        HWND focus = GetFocus() != nullptr ? GetFocus() : box.ButtonFor(c.buttons.front());
        PostMessageA(focus, WM_KEYDOWN, c.key, 0);
        // A posted key takes effect only when the queue runs, hence the wait for the box to
        // finish.
        RunUntil([&] { return box.Finished(); });
      }
    };
    ui.SetUserWaits(&hand);
    EXPECT_EQ(ui.ShowMessage(MessageKind::Warning, "C", "T", c.buttons), c.answer);
  }
  // Esc on a box without Cancel and with more than OK does nothing.
  hand.atBox = [&](MessageBoxWindow& box) {
    // Esc, processed once, leaves this box open; the Retry click then ends it with Retry.
    PostMessageA(box.ButtonFor(Button::Abort), WM_KEYDOWN, VK_ESCAPE, 0);
    ui.ProcessEvents();
    EXPECT_FALSE(box.Finished());
    SendMessageA(box.ButtonFor(Button::Retry), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(ui.ShowMessage(MessageKind::Error, "C", "T", {Button::Abort, Button::Retry, Button::Ignore}),
            Button::Retry);
}

TEST_F(WindowsTest, TheAgreementShowsItsTextsAndEnterAgreesInsideTheModalLoop) {
  TAgreementWin agreement;
  AgreementWinView view(agreement, ui, nullptr);
  ui.AddWindow(view.Handle());
  view.FormCreate();
  EXPECT_EQ(Text(view.Handle()), "NOXWALL");
  // ControlIdOf maps a class name and control name to the dialog item id.
  auto control = [&](const char* name) { return GetDlgItem(view.Handle(), ControlIdOf("TAgreementWin", name)); };
  EXPECT_EQ(Text(control("Attention_Lbl")), "NOXWALL Agreement");
  EXPECT_EQ(Text(control("AgreeBut")), "I &Agree");
  EXPECT_EQ(Text(control("DontAgreeBut")), "I &Don't Agree");
  EXPECT_EQ(Text(control("Memo")), agreement.Memo.text);
  EXPECT_NE(Text(control("Memo")).find("\r\n\r\nFor latest information and support:\r\n  http"), std::string::npos);

  int idle = 0;
  hand.atIdle = [&](const std::string& where) {
    EXPECT_EQ(where, "the agreement window");
    ++idle;
    // Enter is posted to the focused control, so the modal loop must handle it. idle == 1
    // afterwards shows one wait was enough.
    PostMessageA(GetFocus() != nullptr ? GetFocus() : control("AgreeBut"), WM_KEYDOWN, VK_RETURN, 0);
  };
  ui.SetUserWaits(&hand);
  agreement.Visible = true;
  // RunModal keeps the queue running until the predicate holds, which Agree causes by hiding the
  // agreement.
  ui.RunModal(view.Handle(), "the agreement window", [&] { return !agreement.Visible; });
  EXPECT_EQ(agreement.ModalResult, TAgreementWin::Result::Ok);
  EXPECT_EQ(idle, 1);
  EXPECT_FALSE(IsWindowVisible(view.Handle()));
}

TEST_F(WindowsTest, TheProgressWindowAnimatesOnItsTimerAndSitsInTheBottomRightCorner) {
  TBackgroundWin background;
  background.Width = GetSystemMetrics(SM_CXSCREEN);
  background.Height = GetSystemMetrics(SM_CYSCREEN);
  TInstallProgress progress;
  InstallProgressView view(progress, background, nullptr);
  view.FormCreate();
  // The timer runs from creation, shown or not: the wait wakes for it.
  const int start = progress.SetupBmp.width;
  // Wait for at least two animation steps. Their sum staying 49 (17 + 32) shows one picture grows
  // as the other shrinks.
  RunUntil([&] { return progress.SetupBmp.width >= start + 2; });
  EXPECT_GE(progress.SetupBmp.width, start + 2);
  EXPECT_EQ(progress.SetupBmp.width + progress.SyringeBmp.width, 17 + 32);

  progress.Visible = true;
  // The bar's second value is the position PBM_GETPOS reads back below.
  progress.ProgressBar = {40, 10};
  view.Sync();
  RECT box{};
  GetWindowRect(view.Handle(), &box);
  // The window is aligned to the background's right and bottom edges, here the full screen.
  EXPECT_EQ(box.right, background.Width);
  EXPECT_EQ(box.bottom, background.Height);
  EXPECT_EQ(box.right - box.left, TInstallProgress::Width);
  EXPECT_NE(GetWindowLongA(view.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  HWND bar = GetDlgItem(view.Handle(), ControlIdOf("TInstallProgress", "ProgressBar"));
  EXPECT_EQ(SendMessageA(bar, 0x0408 /* PBM_GETPOS */, 0, 0), 10);
}

TEST_F(WindowsTest, TheBackgroundCoversTheScreenAndNoToItsAbortQuestionKeepsIt) {
  TBackgroundWin background;
  std::string title = "NOXWALL Installation for Windows NT";
  BackgroundWinView view(background, ui, title);
  ui.AddWindow(view.Handle());
  view.FormCreate("Windows NT");
  background.Visible = true;
  view.Sync();
  RECT box{};
  GetWindowRect(view.Handle(), &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(box.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(background.ProdVersion.width, 0);
  EXPECT_EQ(Text(view.Handle()), "NOXWALL Installation for Windows NT");

  int boxes = 0;
  hand.atBox = [&](MessageBoxWindow& question) {
    ++boxes;
    EXPECT_EQ(question.Caption(), title);
    EXPECT_EQ(question.Text(), "Do you want to abort installation ?");
    SendMessageA(question.ButtonFor(Button::No), BM_CLICK, 0, 0);
  };
  ui.SetUserWaits(&hand);
  // WM_CLOSE raises the abort question exactly once, and No keeps the background shown.
  SendMessageA(view.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(IsWindowVisible(view.Handle()));
}

TEST_F(WindowsTest, AScriptAnswersBoxesAndClicksTheRealButtons) {
  // The driver answers each wait with the next command: the message box with Abort, then the
  // agreement with a click on its real AgreeBut.
  ScriptPlayer player(std::get<std::vector<ScriptCommand>>(ParseScript("answer Abort\nclick AgreeBut\n")),
                      journal, nullptr, {}, {}, "test");
  ScriptDriverWin32 driver(player, ui);
  ui.SetUserWaits(&driver);
  EXPECT_EQ(ui.ShowMessage(MessageKind::Error, "C", "Error reading data!", {Button::Ok, Button::Abort}),
            Button::Abort);

  TAgreementWin agreement;
  AgreementWinView view(agreement, ui, nullptr);
  // Registering under the class name lets "click AgreeBut" find the control.
  driver.AddWindow("TAgreementWin", view.Handle());
  view.FormCreate();
  agreement.Visible = true;
  ui.RunModal(view.Handle(), "the agreement window", [&] { return !agreement.Visible; });
  EXPECT_EQ(agreement.ModalResult, TAgreementWin::Result::Ok);
  const std::string lines = Lines();
  // Each command is journalled with its script line number.
  EXPECT_NE(lines.find(R"({"event":"command","line":1,"command":"answer Abort"})"), std::string::npos) << lines;
  EXPECT_NE(lines.find(R"({"event":"command","line":2,"command":"click AgreeBut"})"), std::string::npos);
}

TEST_F(WindowsTest, AScriptThatDoesNotFitOrRunsOutEndsTheRun) {
  // exit(0) runs only if ShowMessage returns, which fails the expected exit codes. A command that
  // does not fit ends with 4, and an exhausted script ends with 3, with the reason on stderr.
  auto run = [&](const char* text) {
    ScriptPlayer player(std::get<std::vector<ScriptCommand>>(ParseScript(text)), journal, nullptr, {}, {}, "test");
    ScriptDriverWin32 driver(player, ui);
    ui.SetUserWaits(&driver);
    ui.ShowMessage(MessageKind::Plain, "C", "T", {Button::Ok});
    std::exit(0);
  };
  // Retry is not on an OK-only box, no click is possible while a box is open, and a comment-only
  // script has no command.
  EXPECT_EXIT(run("answer Retry\n"), ::testing::ExitedWithCode(4), "no such button");
  EXPECT_EXIT(run("click Forward_But\n"), ::testing::ExitedWithCode(4), "a message box is open");
  EXPECT_EXIT(run("# nothing\n"), ::testing::ExitedWithCode(3), "no command left");
}

TEST_F(WindowsTest, ScreenshotsArePngFilesOfEachNewLook) {
  TAgreementWin agreement;
  AgreementWinView view(agreement, ui, nullptr);
  view.FormCreate();
  ShowWindow(view.Handle(), SW_SHOW);
  ui.ProcessEvents();

  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::filesystem::path dir = std::filesystem::path(temp) / ("nox-shots-" + std::to_string(GetCurrentProcessId()));
  std::string look = "one";
  Screenshots shots(dir);
  // A shot is taken only when the look differs from the last one, so three Takes give two files.
  shots.AddWindow(view.Handle(), "TAgreementWin", [&] { return look; });
  shots.Take();
  shots.Take();
  look = "two";
  shots.Take();
  EXPECT_EQ(shots.Count(), 2);

  RECT frame{};
  GetWindowRect(view.Handle(), &frame);
  std::string bytes;
  {
    // Files are numbered in two digits before the class name; 02 is the shot of look "two".
    std::ifstream in(dir / "02-TAgreementWin.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto image = DecodePng(bytes);
  ASSERT_TRUE(image);
  // The picture covers the window rectangle, frame included.
  EXPECT_EQ(image->width, frame.right - frame.left);
  EXPECT_EQ(image->height, frame.bottom - frame.top);
  // Not one flat colour: the controls are in the picture.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    // Pixels are four bytes each. The first three are packed into one colour value and the fourth
    // is ignored.
    colours.insert(image->pixels[i] | image->pixels[i + 1] << 8 | image->pixels[i + 2] << 16);
  }
  // More than four colours show that the controls were drawn.
  EXPECT_GT(colours.size(), 4u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nox
