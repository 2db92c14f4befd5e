/*
 * Drives the setup wizard's Qt view through a demo machine started as D:\SETUP.EXE, checking that
 * clicks and keys reach the wizard logic and that the logic's state shows on screen. Each test
 * builds a fresh Run, which writes a machine directory, starts a session on it and makes the
 * SetupApplication; Run then hands out controls by object name and types into the active window.
 * Tests read results from both sides: widget state from the view and fields such as CurrentStep
 * from TMainWin. Tests that end the program run inside ExitCodeOf's child process and read its
 * exit code and journal afterwards.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include "app/agreement_win_qt.h"
#include "app/background_win_qt.h"
#include "app/setup_application_qt.h"
#include "app/startup.h"
#include "engine/demo_distribution.h"
#include "platform/machine.h"
#include "platform/machine_builder.h"
#include "support/gui_support.h"
#include "wizard/main_win_qt.h"

namespace nox::test {

// A demo machine, started as D:\SETUP.EXE, with the four windows made.
struct Run {
  // The machine is written to disk before Machine opens the directory, and the session is started
  // before SetupApplication is built on it. The user waits are installed before the application
  // exists, so every message box it raises goes to the test's handlers.
  explicit Run(const std::string& name) : dir(TempPath(name)) {
    MachineOptions options;
    options.cdrom = DemoDistribution();
    CreateMachine(dir, options);
    machine = std::make_unique<Machine>(dir);
    session = std::make_unique<Session>(*machine, ui, journal);
    StartUp(*session, "D:\\SETUP.EXE", {});
    ui.SetUserWaits(&waits);
    setup = std::make_unique<SetupApplication>(*session, ui);
  }
  // The application is destroyed explicitly while the machine and session still exist and before
  // the directory goes; the other members are then destroyed in reverse order of declaration.
  ~Run() {
    setup.reset();
    std::filesystem::remove_all(dir);
  }

  template <class T = QWidget>
  T* Control(const char* name) {
    // qobject_cast yields null when the named widget is not a T, so a wrong type shows up as a
    // null pointer.
    return qobject_cast<T*>(view().Widget(name));
  }
  MainWinView& view() { return *setup->WizardView(); }
  TMainWin& wizard() { return setup->Wizard(); }
  int step() { return wizard().CurrentStep; }

  // The windows made and the wizard on the screen, active: keys typed
  // reach the control with the focus, as the user's do.
  void ShowWizard() {
    setup->CreateWindows();
    wizard().Visible = true;
    view().Sync();
    view().activateWindow();
    // On failure QVERIFY returns from this helper only, so the calling test carries on after the
    // failure is recorded.
    QVERIFY(QTest::qWaitForWindowActive(&view()));
  }
  QWindow* window() { return view().windowHandle(); }
  void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window(), key, modifiers);
  }
  // Replaces whatever the control with the focus holds by typing.
  void TypeOver(const char* text) {
    // Ctrl+A selects everything in the focused box first, so the characters typed next replace it.
    Type(Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window(), *c);
  }
  // A click with the mouse on a radio button's or check box's indicator.
  void ClickIndicator(const char* name) {
    QWidget* control = view().Widget(name);
    // The click lands six pixels in from the left edge at half the height, where the indicator
    // sits, not on the text.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
  }

  std::filesystem::path dir;
  // journal is declared before ui because ui is built from it, and members are initialised in
  // declaration order.
  Journal journal;
  QtUserInterface ui{journal};
  LambdaWaits waits;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Session> session;
  std::unique_ptr<SetupApplication> setup;
};

class MainWinViewTest : public QObject {
  Q_OBJECT

 private slots:
  void windowsAreMadeInOrderEachCreatedAsItIsMade();
  void wizardIsCentredAbove80PixelsOfScreenWithItsControls();
  void enterIsNextAndInputReachesTheLogic();
  void escAndTheCloseBoxAskTheAbortQuestion();
  void abortWithYesEndsTheProgram();
  void minimisingTheWizardMinimisesTheApplication();
  void aChoiceByItsAcceleratorHoldsForTheNextKey();
  void choosingASecondFileGivesTheNameBoxTheFocus();
  void theDirectoryBoxHasTheFocusOnEntryAndAfterItsBoxes();
  void altXOnTheFinalPageReachesTheExitThatWorks();
};

void MainWinViewTest::windowsAreMadeInOrderEachCreatedAsItIsMade() {
  Run run("order");
  QStringList order;
  // Each window is reported to the test as it is made, and its object name must match the name it
  // is reported under.
  run.setup->onWindowCreated = [&](const std::string& name, QWidget* window) {
    QCOMPARE(window->objectName(), QString::fromStdString(name));
    // Every earlier window has run its create handler already.
    order << QString::fromStdString(name) + (run.setup->Agreement().Caption.empty() ? "" : "+")
          + (run.setup->Wizard().Caption.empty() ? "" : "!");
  };
  run.setup->CreateWindows();
  // The marks show the agreement's caption already set by the time TInstallProgress is reported,
  // while the wizard's own report still comes before its caption exists, so a window is reported
  // before its own create handler runs.
  QCOMPARE(order, QStringList({"TBackgroundWin", "TAgreementWin", "TInstallProgress+", "TMainWin+"}));
  QCOMPARE(run.setup->Wizard().Caption, std::string("NOXWALL Installation for Windows 95"));
  // The background window takes the same caption as the wizard.
  QCOMPARE(run.setup->Background().Caption, run.setup->Wizard().Caption);
}

void MainWinViewTest::wizardIsCentredAbove80PixelsOfScreenWithItsControls() {
  Run run("layout");
  run.ShowWizard();
  MainWinView& view = run.view();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The whole window, its frame included, is placed.
  const QRect frame = view.frameGeometry();
  QVERIFY(frame.height() > view.height());
  // Centred by integer halves: with a 1024-pixel screen and a 566-pixel frame, the left edge is
  // 512 - 283 = 229.
  QCOMPARE(frame.left(), screen.width() / 2 - frame.width() / 2);
  // QRect::bottom() is top + height - 1, hence the + 1: on a 768-pixel screen a 430-pixel frame
  // must sit at top 258, bottom 687, leaving 768 - 688 = 80 pixels below it.
  QCOMPARE(screen.height() - (frame.bottom() + 1), 80);
  QCOMPARE(view.size(), QSize(560, 400));
  QCOMPARE(view.windowTitle(), QString("NOXWALL Installation for Windows 95"));
  // A window the user moves stays where they put it.
  view.move(frame.topLeft() - QPoint(30, 40));
  // A refresh must not move the window back to its first place.
  run.ui.Refresh();
  QCOMPARE(view.pos(), frame.topLeft() - QPoint(30, 40));

  const std::pair<const char*, const char*> kinds[] = {
      {"DirName", "QLineEdit"},        {"InstallType", "QGroupBox"},
      {"CreateRescue", "QCheckBox"},   {"SingleSecure", "QRadioButton"},
      {"DoubleSecure", "QRadioButton"}, {"SecondSecureName", "QLineEdit"},
      {"InstallTSR", "QCheckBox"},     {"ProtectMacro", "QCheckBox"},
      {"TXT", "QPlainTextEdit"},       {"Back_But", "QPushButton"},
      {"Forward_But", "QPushButton"},  {"Abort_But", "QPushButton"},
      {"Rescue_Ready", "QPushButton"}, {"Restart_But", "QPushButton"},
      {"Exit_But", "QPushButton"},     {"TotFiles", "QFrame"},
      {"CurFiles", "QWidget"},         {"DEBUG_LBL", "QLabel"},
  };
  for (const auto& [name, type] : kinds) {
    QWidget* widget = view.findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, name);
    // className gives the exact class, so a subclass of the expected widget would fail here as
    // well.
    QCOMPARE(widget->metaObject()->className(), type);
  }
  const std::pair<const char*, const char*> captions[] = {
      {"Back_But", "< &Back"},         {"Forward_But", "&Next >"},
      {"Abort_But", "E&xit"},          {"Exit_But", "E&xit"},
      {"Restart_But", "&Restart"},     {"Rescue_Ready", "Diskette is ready in A:"},
      {"CreateRescue", "C&reate a rescue diskette"},
      {"SingleSecure", "Create only a s&ingle vaccination file"},
      {"DoubleSecure", "Create also a &second vaccination file:"},
      {"InstallTSR", "&Protect my computer with the resident module"},
      {"ProtectMacro", "Protect documents against macro-viruses"},
  };
  for (const auto& [name, caption] : captions) {
    // QAbstractButton covers push buttons, check boxes and radio buttons alike; the ampersand in
    // each caption marks its Alt accelerator.
    QCOMPARE(run.Control<QAbstractButton>(name)->text(), QString(caption));
  }
  QCOMPARE(run.Control<QGroupBox>("InstallType")->title(),
           QString("Please select the installation type you would like to perform:"));
  QCOMPARE(view.InstallTypeItem(0)->text(), QString("&Typical installation"));
  QCOMPARE(view.InstallTypeItem(1)->text(), QString("C&ustom installation"));
  QVERIFY(view.InstallTypeItem(0)->isChecked());

  auto* txt = run.Control<QPlainTextEdit>("TXT");
  QVERIFY(txt->isReadOnly());
  QVERIFY(txt->toPlainText().startsWith("Welcome to your NOXWALL Installation!\n\n"));
  // The welcome page's text is navy; the confirmation page changes it to black, as checked after
  // Enter below.
  QCOMPARE(txt->palette().color(QPalette::Text), QColor(0, 0, 128));
  QVERIFY(run.Control<QPushButton>("Forward_But")->isDefault());
  for (const char* hidden : {"DEBUG_LBL", "Rescue_Ready", "Restart_But", "Exit_But", "TotFiles", "CurFiles", "DirName"}) {
    // isVisibleTo judges each control relative to the view, so the check holds whatever the
    // window's own state.
    QVERIFY2(!run.Control(hidden)->isVisibleTo(&view), hidden);
  }
}

void MainWinViewTest::enterIsNextAndInputReachesTheLogic() {
  Run run("input");
  // Keys are sent straight to the view here, so the window does not have to be active and
  // ShowWizard is not used.
  run.setup->CreateWindows();
  MainWinView& view = run.view();
  TMainWin& wizard = run.setup->Wizard();
  wizard.Visible = true;
  view.Sync();

  // Typical: Enter goes straight to the confirmation page.
  QTest::keyClick(&view, Qt::Key_Return);
  // With the typical choice, Next skips steps 1 to 4 and lands on step 5, whose forward button
  // reads Install.
  QCOMPARE(int(wizard.CurrentStep), 5);
  QCOMPARE(run.Control<QPushButton>("Forward_But")->text(), QString("&Install >>"));
  QCOMPARE(run.Control<QPlainTextEdit>("TXT")->palette().color(QPalette::Text), QColor(Qt::black));
  QVERIFY(!run.Control<QRadioButton>("DoubleSecure")->isChecked());

  // Back goes to step 4, whose boxes the user unticks.
  run.Control<QPushButton>("Back_But")->click();
  QCOMPARE(int(wizard.CurrentStep), 4);
  QCOMPARE(run.Control<QPushButton>("Forward_But")->text(), QString("&Next >"));
  QTest::mouseClick(run.Control<QCheckBox>("ProtectMacro"), Qt::LeftButton);
  QVERIFY(!wizard.ProtectMacro.checked);
  // Four more clicks take the wizard from step 4 to step 0, where Back is disabled.
  for (int step = 4; step > 0; --step) run.Control<QPushButton>("Back_But")->click();
  QCOMPARE(int(wizard.CurrentStep), 0);
  QVERIFY(!run.Control<QPushButton>("Back_But")->isEnabled());

  // Custom: the directory page takes what the user types.
  view.InstallTypeItem(1)->click();
  QCOMPARE(wizard.InstallType.itemIndex, 1);
  QTest::keyClick(&view, Qt::Key_Return);
  QCOMPARE(int(wizard.CurrentStep), 1);
  auto* dirName = run.Control<QLineEdit>("DirName");
  QVERIFY(dirName->isVisible());
  dirName->clear();
  QTest::keyClicks(dirName, "C:\\NOX");
  dirName->insert(QString(QChar(0xC9)));  // the widget's Unicode becomes the logic's code page
  QCOMPARE(wizard.DirName.text, std::string("C:\\NOX\xC9"));
  QTest::keyClick(dirName, Qt::Key_Return);  // Enter in the edit box is Next too
  // Enter inside the edit box goes on to step 2, just as Enter on the view does.
  QCOMPARE(int(wizard.CurrentStep), 2);

  // The vaccination page: the single file disables the name box.
  QTest::keyClick(&view, Qt::Key_Return);
  QCOMPARE(int(wizard.CurrentStep), 3);
  run.Control<QRadioButton>("SingleSecure")->click();
  QVERIFY(!run.Control<QLineEdit>("SecondSecureName")->isEnabled());
  run.Control<QRadioButton>("DoubleSecure")->click();
  QVERIFY(run.Control<QLineEdit>("SecondSecureName")->isEnabled());
  QVERIFY(wizard.DoubleSecure.checked && !wizard.SingleSecure.checked);
}

void MainWinViewTest::escAndTheCloseBoxAskTheAbortQuestion() {
  Run run("esc");
  run.setup->CreateWindows();
  MainWinView& view = run.view();
  run.setup->Wizard().Visible = true;
  view.Sync();
  // The box must carry exactly this text, kind and three buttons; answering No keeps the
  // installation going.
  run.waits.onBox = [](MessageDialog& box) {
    QCOMPARE(box.findChild<QLabel*>("Text")->text(), QString("Do you want to abort installation?"));
    QCOMPARE(box.Kind(), MessageKind::Confirmation);
    QCOMPARE(box.Buttons(), (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    box.ButtonFor(Button::No)->click();
  };
  QTest::keyClick(&view, Qt::Key_Escape);
  // boxes counts every box handed to the waits, so it tells apart the question from Esc and the
  // one from the close box.
  QCOMPARE(run.waits.boxes, 1);
  view.close();
  QCOMPARE(run.waits.boxes, 2);
  // After No to the close box the window is still shown and the wizard has not moved from step 0.
  QVERIFY(view.isVisible());
  QCOMPARE(int(run.setup->Wizard().CurrentStep), 0);
}

void MainWinViewTest::abortWithYesEndsTheProgram() {
  // Yes ends the program, so the body runs in a child process; 99 would mean the body returned
  // instead and -1 that the child did not exit by itself.
  int code = ExitCodeOf([] {
    Run run("yes");
    run.setup->CreateWindows();
    run.setup->Wizard().Visible = true;
    run.view().Sync();
    run.waits.onBox = [](MessageDialog& box) { box.ButtonFor(Button::Yes)->click(); };
    QTest::keyClick(&run.view(), Qt::Key_Escape);
  });
  QCOMPARE(code, 0);
}

void MainWinViewTest::minimisingTheWizardMinimisesTheApplication() {
  Run run("minimise");
  run.setup->CreateWindows();
  run.setup->Background().Visible = true;
  run.setup->Wizard().Visible = true;
  // Refresh shows the windows whose Visible flag the logic has set.
  run.ui.Refresh();
  QWidget* background = nullptr;
  // The background window is found among the top-level widgets by its object name.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "TBackgroundWin") background = window;
  }
  QVERIFY(background && background->isVisible());

  run.view().showMinimized();
  // Minimising the wizard alone marks the whole application minimised and takes the background
  // window down with it.
  QVERIFY(run.session->ApplicationMinimized);
  QVERIFY(background->isMinimized());
  QVERIFY(run.view().isMinimized());

  // Bringing the application back restores every window.
  run.ui.RestoreApplication();
  QVERIFY(!background->isMinimized());
  QVERIFY(!run.view().isMinimized());
  QVERIFY(!run.session->ApplicationMinimized);
}

void MainWinViewTest::aChoiceByItsAcceleratorHoldsForTheNextKey() {
  // Return typed right after the accelerator goes on with the new choice.
  struct Case {
    int firstChoice;
    Qt::Key accelerator;
    int stepAfterReturn;
  };
  // Start on Typical, then Alt+U picks Custom so Return goes to step 1; start on Custom, then
  // Alt+T picks Typical so Return skips to step 5.
  for (const Case& c : {Case{0, Qt::Key_U, 1}, Case{1, Qt::Key_T, 5}}) {
    // Each case gets its own Run, as the first case leaves the wizard on a later step.
    Run run("accelerator");
    run.ShowWizard();
    // Clicking the item with the mouse first sets the starting choice before the accelerator
    // changes it.
    QTest::mouseClick(run.view().InstallTypeItem(c.firstChoice), Qt::LeftButton, {},
                      QPoint(6, run.view().InstallTypeItem(c.firstChoice)->height() / 2));
    QCOMPARE(run.wizard().InstallType.itemIndex, c.firstChoice);
    run.Type(c.accelerator, Qt::AltModifier);
    run.Type(Qt::Key_Return);
    QCOMPARE(run.step(), c.stepAfterReturn);
  }
}

void MainWinViewTest::choosingASecondFileGivesTheNameBoxTheFocus() {
  for (bool byKey : {false, true}) {
    Run run("second-name");
    run.ShowWizard();
    // No message box is expected on this path; any box fails the test and reports its text.
    run.waits.onBox = [](MessageDialog& box) { QFAIL(qPrintable(box.findChild<QLabel*>("Text")->text())); };
    run.Type(Qt::Key_U, Qt::AltModifier);
    // Custom was chosen, so three Returns go from step 0 through steps 1 and 2 to the vaccination
    // page at step 3.
    for (int page = 0; page < 3; ++page) run.Type(Qt::Key_Return);
    QCOMPARE(run.step(), 3);
    auto* nameBox = run.Control<QLineEdit>("SecondSecureName");
    run.Type(Qt::Key_I, Qt::AltModifier);  // a single file
    QVERIFY(!nameBox->isEnabled());

    if (byKey) {
      run.Type(Qt::Key_S, Qt::AltModifier);
    } else {
      // Whether chosen by mouse or by Alt+S, the second-file choice must move the focus into the
      // name box, or TypeOver would type elsewhere.
      run.ClickIndicator("DoubleSecure");
    }
    QVERIFY(nameBox->isEnabled());
    // What the user types next is the name.
    run.TypeOver("MINE.ATV");
    QCOMPARE(run.wizard().SecondSecureName.text, std::string("MINE.ATV"));
    run.Type(Qt::Key_Return);
    QCOMPARE(run.step(), 4);
  }
}

void MainWinViewTest::theDirectoryBoxHasTheFocusOnEntryAndAfterItsBoxes() {
  Run run("directory-focus");
  run.ShowWizard();
  QStringList boxes;
  // Each box's text is recorded and the box is dismissed with Return, as a user would.
  run.waits.onBox = [&](MessageDialog& box) {
    boxes << box.findChild<QLabel*>("Text")->text();
    QTest::keyClick(&box, Qt::Key_Return);
  };
  run.Type(Qt::Key_U, Qt::AltModifier);
  run.Type(Qt::Key_Return);
  QCOMPARE(run.step(), 1);
  // Typed at once, and again after the check sent the user back.
  run.TypeOver("C:\\NEW\\TWO");  // its parent is missing
  QCOMPARE(run.wizard().DirName.text, std::string("C:\\NEW\\TWO"));
  run.Type(Qt::Key_Return);
  // The directory check refused the path and kept the wizard on step 1, after one box.
  QCOMPARE(run.step(), 1);
  QCOMPARE(boxes, QStringList({"Impossible to create the indicated directory! \nPlease choose another one."}));
  // The focus is back in the directory box after the box closes, so typing replaces the refused
  // path.
  run.TypeOver("C:\\NEW");
  QCOMPARE(run.wizard().DirName.text, std::string("C:\\NEW"));
  run.Type(Qt::Key_Return);
  QCOMPARE(run.step(), 2);
  // The shorter path is accepted and no further box appears.
  QCOMPARE(boxes.size(), 1);
}

void MainWinViewTest::altXOnTheFinalPageReachesTheExitThatWorks() {
  const auto journalFile = TempPath("final-exit.jsonl");
  int code = ExitCodeOf([&] {
    Run run("final-exit");
    // The journal goes to a file so the parent can read what the child did after it exits.
    run.journal.Open(journalFile);
    run.ShowWizard();
    // Any question answered No leaves the program running.
    run.waits.onBox = [](MessageDialog& box) { box.ButtonFor(Button::No)->click(); };
    run.wizard().ShowFinalButtons();
    run.view().Sync();
    auto* abort = run.Control<QPushButton>("Abort_But");
    // On the final page the Abort button is shown but disabled.
    QVERIFY(abort->isVisible() && !abort->isEnabled());
    // Abort's caption has no mnemonic, leaving Alt+X to Exit_But, whose caption is E&xit.
    QCOMPARE(QKeySequence::mnemonic(abort->text()), QKeySequence());
    run.Type(Qt::Key_X, Qt::AltModifier);
  });
  const std::string lines = ReadFile(journalFile);
  std::filesystem::remove(journalFile);
  QCOMPARE(code, 0);
  // Ended by Exit, without the abort question.
  QVERIFY(lines.find("\"event\":\"message\"") == std::string::npos);
  QVERIFY(lines.find("{\"event\":\"exit\",\"code\":0}") != std::string::npos);
}

}  // namespace nox::test

// QTEST_MAIN makes the QApplication and runs each private slot as a test.
QTEST_MAIN(nox::test::MainWinViewTest)
#include "main_win_view_test.moc"
