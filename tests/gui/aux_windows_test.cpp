/*
 * Qt Test cases for the background window, the agreement window and the install-progress window.
 * Each case builds a model, binds a Qt view to it, calls FormCreate, and then calls Sync to carry
 * model fields such as Visible onto the widget. QtUserInterface records to a Journal, and
 * LambdaWaits lets a case answer a message box (onBox) or act when a modal loop waits for the user
 * (onIdle). Cases that end the program run inside ExitCodeOf, then check the exit code and, where
 * one was written, the journal file.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "app/agreement_win_qt.h"
#include "app/background_win_qt.h"
#include "app/install_progress_qt.h"
#include "support/gui_support.h"

namespace nox::test {

// Each private slot is one test case, which QTEST_MAIN runs in declaration order.
class AuxWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void backgroundCoversTheScreenWithItsLabelsInPlace();
  void backgroundCloseAsksAndStaysUnlessYes();
  void backgroundCloseWithYesEndsTheProgram();
  void agreementShowsItsTextsAndAgreesOnEnter();
  void agreementEscOrCloseBoxEndsTheProgramAtOnce();
  void progressSitsBottomRightOnTopAndAnimates();
};

void AuxWindowsTest::backgroundCoversTheScreenWithItsLabelsInPlace() {
  Journal journal;
  QtUserInterface ui(journal);
  TBackgroundWin model;
  std::string title;
  BackgroundWinView view(model, ui, title);
  // The argument to FormCreate appears at the end of the window title. The view only follows
  // model.Visible once Sync is called.
  view.FormCreate("Windows 95");
  model.Visible = true;
  view.Sync();

  // The view is compared with the whole screen geometry, taskbar area included, not with the
  // available geometry.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(view.geometry(), screen);
  QVERIFY(view.windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(view.palette().color(QPalette::Window), QColor(0, 128, 128));
  QCOMPARE(view.windowTitle(), QString("NOXWALL Installation for Windows 95"));

  QLabel* title1 = view.Label("Title1");
  QLabel* title2 = view.Label("Title2");
  QLabel* version = view.Label("ProdVersion");
  QLabel* copyright = view.Label("ProdCopyright");
  QVERIFY(title1 && title2 && version && copyright);
  QCOMPARE(title1->text(), view.windowTitle());
  QCOMPARE(title2->text(), view.windowTitle());
  // The second title sits 6 pixels right of and 7 below the first and is drawn in black behind it,
  // forming a drop shadow.
  QCOMPARE(title2->pos() - title1->pos(), QPoint(6, 7));
  // The shadow lies behind the title.
  QVERIFY(view.children().indexOf(title2) < view.children().indexOf(title1));
  QCOMPARE(title1->palette().color(QPalette::WindowText), QColor(Qt::white));
  QCOMPARE(title2->palette().color(QPalette::WindowText), QColor(Qt::black));
  QCOMPARE(title1->font().pixelSize(), 27);
  QVERIFY(title1->font().bold() && title1->font().italic());

  QCOMPARE(version->text(), QString("v2.0"));
  // right() is the last pixel column included, hence the -1. A label ending at x=1003 on a
  // 1024-wide screen leaves 1024-1003-1 = 20.
  QCOMPARE(screen.width() - version->geometry().right() - 1, 20);
  QCOMPARE(screen.height() - version->geometry().bottom() - 1, 10);
  QCOMPARE(screen.height() - copyright->geometry().bottom() - 1, 10);
  QVERIFY(copyright->x() < 40);
  // Each label is as large as its text.
  QCOMPARE(version->width(), QFontMetrics(version->font()).horizontalAdvance("v2.0"));
}

void AuxWindowsTest::backgroundCloseAsksAndStaysUnlessYes() {
  Journal journal;
  QtUserInterface ui(journal);
  LambdaWaits waits;
  ui.SetUserWaits(&waits);
  TBackgroundWin model;
  std::string title = "NOXWALL Installation for Windows 95";
  BackgroundWinView view(model, ui, title);
  view.FormCreate("Windows 95");
  model.Visible = true;
  view.Sync();

  // Both No and Cancel keep the window open, so close() runs twice and the box handler counts two
  // boxes.
  for (Button answer : {Button::No, Button::Cancel}) {
    waits.onBox = [answer](MessageDialog& box) {
      QCOMPARE(box.windowTitle(), QString("NOXWALL Installation for Windows 95"));
      QCOMPARE(box.findChild<QLabel*>("Text")->text(), QString("Do you want to abort installation ?"));
      QCOMPARE(box.Kind(), MessageKind::Confirmation);
      QCOMPARE(box.Buttons(), (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
      // Clicking inside onBox answers the modal box, so view.close() returns with the window still
      // shown.
      box.ButtonFor(answer)->click();
    };
    view.close();
    QVERIFY(view.isVisible());
  }
  QCOMPARE(waits.boxes, 2);
}

void AuxWindowsTest::backgroundCloseWithYesEndsTheProgram() {
  // The journal goes to a file because the program ends inside ExitCodeOf; the lines are read only
  // after it returns.
  const auto journalFile = TempPath("background-yes.jsonl");
  int code = ExitCodeOf([&] {
    Journal journal;
    journal.Open(journalFile);
    QtUserInterface ui(journal);
    LambdaWaits waits;
    waits.onBox = [](MessageDialog& box) { box.ButtonFor(Button::Yes)->click(); };
    ui.SetUserWaits(&waits);
    TBackgroundWin model;
    std::string title;
    BackgroundWinView view(model, ui, title);
    view.FormCreate("Windows 95");
    model.Visible = true;
    view.Sync();
    view.close();
  });
  QCOMPARE(code, 0);
  const std::string lines = ReadFile(journalFile);
  std::filesystem::remove(journalFile);
  QVERIFY(lines.find("\"text\":\"Do you want to abort installation ?\"") != std::string::npos);
  QVERIFY(lines.find("\"answer\":\"Yes\"") != std::string::npos);
  // Passes only when the exit entry is the file's last line: rfind must land exactly at the total
  // size minus that entry's length.
  QVERIFY(lines.size() > 1 && lines.rfind("{\"event\":\"exit\",\"code\":0}\n") ==
                                  lines.size() - std::string("{\"event\":\"exit\",\"code\":0}\n").size());
}

void AuxWindowsTest::agreementShowsItsTextsAndAgreesOnEnter() {
  Journal journal;
  QtUserInterface ui(journal);
  TAgreementWin model;
  AgreementWinView view(model, ui);
  view.FormCreate();

  QCOMPARE(view.windowTitle(), QString("NOXWALL"));
  QCOMPARE(view.findChild<QLabel*>("Attention_Lbl")->text(), QString("NOXWALL Agreement"));
  QCOMPARE(view.AgreeBut()->text(), QString("I &Agree"));
  QCOMPARE(view.DontAgreeBut()->text(), QString("I &Don't Agree"));
  // Being the default button is what lets Return agree from any focused child.
  QVERIFY(view.AgreeBut()->isDefault());
  auto* memo = view.findChild<QPlainTextEdit*>("Memo");
  QVERIFY(memo->isReadOnly());
  QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(memo->toPlainText().endsWith(
      "It is recommended to uninstall any other anti-virus software before proceeding.\n\n"
      "For latest information and support:\n  http://www.korvane.com/\n"));
  QVERIFY(view.findChild<QLabel*>("Image1")->pixmap().width() > 0);
  VerifyDialogFrame(view);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The window is centred, for example a 400-wide window on a 1024-wide screen sits at x =
  // (1024-400)/2 = 312.
  QCOMPARE(view.pos(), QPoint((screen.width() - view.width()) / 2, (screen.height() - view.height()) / 2));

  // Enter agrees whatever has the focus, the agreement text included.
  LambdaWaits waits;
  // onIdle fires once the modal loop waits for the user. The handler presses Return while the
  // read-only text has the focus, and idles staying at 1 shows that one key press ended the loop.
  int idles = 0;
  waits.onIdle = [&](const std::string&) {
    ++idles;
    memo->setFocus();
    QTest::keyClick(&view, Qt::Key_Return);
  };
  ui.SetUserWaits(&waits);
  ui.RunModal(view, "the agreement");
  QCOMPARE(idles, 1);
  QCOMPARE(model.ModalResult, TAgreementWin::Result::Ok);
  QVERIFY(!view.isVisible());
}

void AuxWindowsTest::agreementEscOrCloseBoxEndsTheProgramAtOnce() {
  // Closing the window refuses the agreement as "I Don't Agree" does.
  const std::pair<const char*, std::function<void(AgreementWinView&)>> refusals[] = {
      {"Esc", [](AgreementWinView& view) { QTest::keyClick(view.windowHandle(), Qt::Key_Escape); }},
      {"close box", [](AgreementWinView& view) { view.windowHandle()->close(); }},
  };
  for (const auto& [name, refuse] : refusals) {
    // A structured binding cannot be captured directly before C++20, hence the init-capture of
    // refuse.
    int code = ExitCodeOf([&refuse = refuse] {
      Journal journal;
      QtUserInterface ui(journal);
      LambdaWaits waits;
      TAgreementWin model;
      AgreementWinView view(model, ui);
      waits.onIdle = [&](const std::string&) { refuse(view); };
      ui.SetUserWaits(&waits);
      view.FormCreate();
      // RunModal is not expected to return here. The refusal ends the program, and ExitCodeOf
      // reports the code.
      ui.RunModal(view, "the agreement");  // the main program would go on to the wizard
    });
    // The message names the refusal that failed to end the program with code 0.
    QVERIFY2(code == 0, name);
  }
}

// No user interface or journal is needed: the progress view places itself only from the background
// model's size.
void AuxWindowsTest::progressSitsBottomRightOnTopAndAnimates() {
  TBackgroundWin background;
  background.Width = 1024;
  background.Height = 768;
  TInstallProgress model;
  InstallProgressView view(model, background);
  view.FormCreate();
  QCOMPARE(view.size(), QSize(241, 73));
  QVERIFY(view.windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(view.windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(!view.isVisible());
  QVERIFY(view.AnimTimer().isActive());
  QCOMPARE(view.AnimTimer().interval(), 50);
  QCOMPARE(view.SetupBmp()->size(), QSize(17, 17));
  QCOMPARE(view.SyringeBmp()->size(), QSize(32, 32));

  model.Visible = true;
  model.ProgressBar.Max = 13;
  model.ProgressBar.Position = 4;
  view.Sync();
  QVERIFY(view.isVisible());
  // The view sits in the background's bottom-right corner: (1024-241, 768-73) = (783, 695).
  QCOMPARE(view.pos(), QPoint(1024 - 241, 768 - 73));
  auto* bar = view.findChild<QProgressBar*>("ProgressBar");
  QCOMPARE(bar->maximum(), 13);
  QCOMPARE(bar->value(), 4);

  const QPoint syringeCorner = view.SyringeBmp()->pos();
  // Each tick moves both bitmaps by one pixel. After 16 ticks the setup bitmap has grown from 17
  // to 33 and the syringe has shrunk from 32 to 16, with its top-left corner fixed. The 17th tick
  // reverses the direction, giving 32 and 17.
  for (int tick = 0; tick < 16; ++tick) view.AnimTimerTimer();
  QCOMPARE(view.SetupBmp()->size(), QSize(33, 33));
  QCOMPARE(view.SyringeBmp()->size(), QSize(16, 16));
  QCOMPARE(view.SyringeBmp()->pos(), syringeCorner);
  view.AnimTimerTimer();
  QCOMPARE(view.SetupBmp()->size(), QSize(32, 32));
  QCOMPARE(view.SyringeBmp()->size(), QSize(17, 17));

  // Clearing Visible and syncing hides the view again.
  model.Visible = false;
  view.Sync();
  QVERIFY(!view.isVisible());
}

}  // namespace nox::test

QTEST_MAIN(nox::test::AuxWindowsTest)
#include "aux_windows_test.moc"
