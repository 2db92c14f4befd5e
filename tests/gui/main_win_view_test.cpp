#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/agreement_win_qt.h"
#include "app/background_win_qt.h"
#include "app/setup_application_qt.h"
#include "app/startup.h"
#include "demo/demo_distribution.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/gui_support.h"
#include "wizard/main_win_qt.h"

namespace nox::test {

// A demo machine, started as D:\SETUP.EXE, with the four windows made.
struct Run {
  explicit Run(const std::string& name) : dir(TempPath(name)) {
    MachineOptions options;
    options.cdrom = DemoDistribution();
    CreateMachine(dir, options);
    machine = std::make_unique<EmulatedMachine>(dir);
    session = std::make_unique<Session>(*machine, ui, journal);
    StartUp(*session, "D:\\SETUP.EXE", {});
    ui.SetUserWaits(&waits);
    setup = std::make_unique<SetupApplication>(*session, ui);
  }
  ~Run() {
    setup.reset();
    std::filesystem::remove_all(dir);
  }

  template <class T = QWidget>
  T* Control(const char* name) {
    return qobject_cast<T*>(view().Widget(name));
  }
  MainWinView& view() { return *setup->WizardView(); }

  std::filesystem::path dir;
  Journal journal;
  QtUserInterface ui{journal};
  LambdaWaits waits;
  std::unique_ptr<EmulatedMachine> machine;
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
};

void MainWinViewTest::windowsAreMadeInOrderEachCreatedAsItIsMade() {
  Run run("order");
  QStringList order;
  run.setup->onWindowCreated = [&](const std::string& name, QWidget* window) {
    QCOMPARE(window->objectName(), QString::fromStdString(name));
    // Every earlier window has run its create handler already.
    order << QString::fromStdString(name) + (run.setup->Agreement().Caption.empty() ? "" : "+")
          + (run.setup->Wizard().Caption.empty() ? "" : "!");
  };
  run.setup->CreateWindows();
  QCOMPARE(order, QStringList({"TBackgroundWin", "TAgreementWin", "TInstallProgress+", "TMainWin+"}));
  QCOMPARE(run.setup->Wizard().Caption, std::string("NOXWALL Installation for Windows 95"));
  QCOMPARE(run.setup->Background().Caption, run.setup->Wizard().Caption);
}

void MainWinViewTest::wizardIsCentredAbove80PixelsOfScreenWithItsControls() {
  Run run("layout");
  run.setup->CreateWindows();
  MainWinView& view = run.view();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(view.pos(), QPoint(screen.width() / 2 - view.width() / 2, screen.height() - view.height() - 80));
  QCOMPARE(view.size(), QSize(560, 400));
  QCOMPARE(view.windowTitle(), QString("NOXWALL Installation for Windows 95"));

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
  QCOMPARE(txt->palette().color(QPalette::Text), QColor(0, 0, 128));
  QVERIFY(run.Control<QPushButton>("Forward_But")->isDefault());
  for (const char* hidden : {"DEBUG_LBL", "Rescue_Ready", "Restart_But", "Exit_But", "TotFiles", "CurFiles", "DirName"}) {
    QVERIFY2(!run.Control(hidden)->isVisibleTo(&view), hidden);
  }
}

void MainWinViewTest::enterIsNextAndInputReachesTheLogic() {
  Run run("input");
  run.setup->CreateWindows();
  MainWinView& view = run.view();
  TMainWin& wizard = run.setup->Wizard();
  wizard.Visible = true;
  view.Sync();

  // Typical: Enter goes straight to the confirmation page.
  QTest::keyClick(&view, Qt::Key_Return);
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
  run.waits.onBox = [](MessageDialog& box) {
    QCOMPARE(box.findChild<QLabel*>("Text")->text(), QString("Do you want to abort installation?"));
    QCOMPARE(box.Kind(), MessageKind::Confirmation);
    QCOMPARE(box.Buttons(), (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    box.ButtonFor(Button::No)->click();
  };
  QTest::keyClick(&view, Qt::Key_Escape);
  QCOMPARE(run.waits.boxes, 1);
  view.close();
  QCOMPARE(run.waits.boxes, 2);
  QVERIFY(view.isVisible());
  QCOMPARE(int(run.setup->Wizard().CurrentStep), 0);
}

void MainWinViewTest::abortWithYesEndsTheProgram() {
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
  run.ui.Refresh();
  QWidget* background = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "TBackgroundWin") background = window;
  }
  QVERIFY(background && background->isVisible());

  run.view().showMinimized();
  QVERIFY(run.session->ApplicationMinimized);
  QVERIFY(background->isMinimized());
  QVERIFY(run.view().isMinimized());

  // Bringing the application back restores every window.
  run.ui.RestoreApplication();
  QVERIFY(!background->isMinimized());
  QVERIFY(!run.view().isMinimized());
  QVERIFY(!run.session->ApplicationMinimized);
}

}  // namespace nox::test

QTEST_MAIN(nox::test::MainWinViewTest)
#include "main_win_view_test.moc"
