/*
 * Tests MessageDialog and QtUserInterface without the wizard: the icon, buttons, captions and
 * frame each kind of box gets, how Esc, accelerators and closing produce an answer, and how
 * answers and the exit are written to the journal. Other tests check that WaitForEvents blocks on
 * a pipe descriptor instead of spinning, that watched descriptors run their callbacks while events
 * are processed, and that EndProgram, called from inside a box, ends the process with code zero.
 */
#include <poll.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "support/gui_support.h"

namespace nox::test {

class UserInterfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void eachKindHasItsIcon();
  void boxesHaveExactlyTheButtonsAskedFor();
  void answersAreReturnedAndJournaled();
  void escPressesCancelOrTheOnlyOk();
  void boxesHaveAFixedFrameShowingTheWholeCaption();
  void anAcceleratorAnswersAtOnce();
  void waitsBlockOnTheDescriptorWithoutSpinning();
  void watchedDescriptorsRunWhenEventsRun();
  void endProgramJournalsTheExitAndEndsWithCodeZero();
};

void UserInterfaceTest::eachKindHasItsIcon() {
  const std::pair<MessageKind, QStyle::StandardPixmap> kinds[] = {
      {MessageKind::Information, QStyle::SP_MessageBoxInformation},
      {MessageKind::Warning, QStyle::SP_MessageBoxWarning},
      {MessageKind::Error, QStyle::SP_MessageBoxCritical},
      {MessageKind::Confirmation, QStyle::SP_MessageBoxQuestion},
  };
  for (const auto& [kind, standard] : kinds) {
    // Each box is built without being shown; only its child widgets are inspected.
    MessageDialog box(kind, "c", "t", {Button::Ok});
    auto* icon = box.findChild<QLabel*>("Icon");
    QVERIFY(icon != nullptr);
    QVERIFY(!icon->pixmap().isNull());
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    // The icon must match, pixel for pixel, the style's standard icon drawn at the style's message
    // box icon size.
    QCOMPARE(icon->pixmap().toImage(),
             box.style()->standardIcon(standard, nullptr, &box).pixmap(size, size).toImage());
  }
  MessageDialog plain(MessageKind::Plain, "c", "t", {Button::Ok});
  // A plain box has no icon label at all.
  QVERIFY(plain.findChild<QLabel*>("Icon") == nullptr);
}

void UserInterfaceTest::boxesHaveExactlyTheButtonsAskedFor() {
  struct Case {
    std::vector<Button> buttons;
    QStringList names, captions;
  };
  const Case cases[] = {
      {{Button::Ok}, {"OK"}, {"OK"}},
      {{Button::Ok, Button::Abort}, {"OK", "Abort"}, {"OK", "&Abort"}},
      {{Button::Abort, Button::Retry}, {"Abort", "Retry"}, {"&Abort", "&Retry"}},
      {{Button::Abort, Button::Retry, Button::Ignore},
       {"Abort", "Retry", "Ignore"},
       {"&Abort", "&Retry", "&Ignore"}},
      {{Button::Yes, Button::No}, {"Yes", "No"}, {"&Yes", "&No"}},
      {{Button::Yes, Button::No, Button::Cancel}, {"Yes", "No", "Cancel"}, {"&Yes", "&No", "Cancel"}},
      {{Button::Retry, Button::Cancel}, {"Retry", "Cancel"}, {"&Retry", "Cancel"}},
  };
  for (const Case& c : cases) {
    MessageDialog box(MessageKind::Warning, "caption", "line 1\r\nline 2", c.buttons);
    QStringList names, captions;
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
      names << button->objectName();
      captions << button->text();
    }
    QCOMPARE(names, c.names);
    // Buttons come in the order asked for; each object name is the plain button name and each
    // caption is its text with an accelerator, except OK and Cancel.
    QCOMPARE(captions, c.captions);
    // The first button asked for is the default one.
    QVERIFY(box.ButtonFor(c.buttons.front())->isDefault());
    QCOMPARE(box.windowTitle(), QString("caption"));
    // Windows line ends in the text become single newlines in the label.
    QCOMPARE(box.findChild<QLabel*>("Text")->text(), QString("line 1\nline 2"));
  }
}

void UserInterfaceTest::answersAreReturnedAndJournaled() {
  const auto journalFile = TempPath("answers.jsonl");
  {
    Journal journal;
    QVERIFY(journal.Open(journalFile));
    QtUserInterface ui(journal);
    LambdaWaits waits;
    ui.SetUserWaits(&waits);

    waits.onBox = [](MessageDialog& box) { box.ButtonFor(Button::Abort)->click(); };
    QCOMPARE(ui.ShowMessage(MessageKind::Error, "Setup", "Disk \"A\" \xE9", {Button::Ok, Button::Abort}),
             Button::Abort);
    waits.onBox = [](MessageDialog& box) { box.close(); };
    // Closing the box gives Close even though it was not among the buttons asked for.
    QCOMPARE(ui.ShowMessage(MessageKind::Plain, "", "x", {Button::Yes, Button::No}), Button::Close);
  }
  // Each answer is one JSON line; quotes in the text are escaped, and the text's code page byte is
  // written as its UTF-8 form.
  QCOMPARE(QString::fromStdString(ReadFile(journalFile)),
           QString::fromUtf8(
               "{\"event\":\"message\",\"kind\":\"error\",\"caption\":\"Setup\",\"buttons\":[\"OK\","
               "\"Abort\"],\"text\":\"Disk \\\"A\\\" \xC3\xA9\",\"answer\":\"Abort\"}\n"
               "{\"event\":\"message\",\"kind\":\"plain\",\"caption\":\"\",\"buttons\":[\"Yes\","
               "\"No\"],\"text\":\"x\",\"answer\":\"Close\"}\n"));
  std::filesystem::remove(journalFile);
}

void UserInterfaceTest::escPressesCancelOrTheOnlyOk() {
  struct Case {
    std::vector<Button> buttons;
    Button answer;
    bool finished;
  };
  const Case cases[] = {
      {{Button::Yes, Button::No, Button::Cancel}, Button::Cancel, true},
      {{Button::Ok}, Button::Ok, true},
      {{Button::Yes, Button::No}, Button::Close, false},
      {{Button::Abort, Button::Retry, Button::Ignore}, Button::Close, false},
  };
  // Esc answers Cancel when the box has it, and OK when OK is the only button; otherwise the
  // answer stays Close and the box stays open.
  for (const Case& c : cases) {
    MessageDialog box(MessageKind::Confirmation, "", "?", c.buttons);
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    QCOMPARE(box.isVisible(), !c.finished);
    QCOMPARE(box.Answer(), c.answer);
  }
}

void UserInterfaceTest::boxesHaveAFixedFrameShowingTheWholeCaption() {
  for (const char* caption : {"NOXWALL Installation for Windows 95", "NOXWALL Installation for Windows NT",
                              "Information", ""}) {
    MessageDialog box(MessageKind::Plain, caption, "x", {Button::Ok});
    box.show();
    VerifyDialogFrame(box);
  }
}

void UserInterfaceTest::anAcceleratorAnswersAtOnce() {
  MessageDialog box(MessageKind::Confirmation, "", "?", {Button::Yes, Button::No, Button::Cancel});
  box.show();
  // The key goes to the window handle, so the box must be active before Alt+N is typed.
  QVERIFY(QTest::qWaitForWindowActive(&box));
  QTest::keyClick(box.windowHandle(), Qt::Key_N, Qt::AltModifier);
  QCOMPARE(box.Answer(), Button::No);
  QVERIFY(!box.isVisible());
}

void UserInterfaceTest::waitsBlockOnTheDescriptorWithoutSpinning() {
  Journal journal;
  QtUserInterface ui(journal);
  int fds[2];
  QCOMPARE(pipe(fds), 0);
  // The timer writes to the pipe after 150 ms, making the read end readable from inside one of the
  // waits below.
  QTimer::singleShot(150, [&] { QCOMPARE(write(fds[1], "x", 1), 1); });
  int waits = 0;
  pollfd p{fds[0], POLLIN, 0};
  // poll with a zero timeout only checks the pipe; the loop counts how often WaitForEvents returns
  // before the byte arrives.
  while (::poll(&p, 1, 0) == 0) {
    ui.WaitForEvents(fds[0]);
    ++waits;
  }
  // One wake for the timer's event, one for the descriptor at most.
  QVERIFY2(waits <= 3, qPrintable(QString::number(waits)));
  ui.WaitForEvents(fds[0]);  // already readable: returns at once
  close(fds[0]);
  close(fds[1]);

  // Without a descriptor, a script's user is asked to act.
  LambdaWaits user;
  int idles = 0;
  user.onIdle = [&](const std::string&) { ++idles; };
  ui.SetUserWaits(&user);
  // With -1 there is no descriptor to wait on, and the wait calls the user's AtIdle exactly once.
  ui.WaitForEvents(-1);
  QCOMPARE(idles, 1);
}

void UserInterfaceTest::watchedDescriptorsRunWhenEventsRun() {
  Journal journal;
  QtUserInterface ui(journal);
  int fds[2];
  QCOMPARE(pipe(fds), 0);
  int calls = 0;
  ui.WatchDescriptor(fds[0], [&] {
    char c;
    // The callback reads the byte, so the pipe is not readable again afterwards.
    QCOMPARE(read(fds[0], &c, 1), 1);
    ++calls;
  });
  ui.ProcessEvents();
  // Nothing was written yet, so processing events does not call the callback.
  QCOMPARE(calls, 0);
  QCOMPARE(write(fds[1], "x", 1), 1);
  ui.WaitForEvents(fds[0]);
  QCOMPARE(calls, 1);
  ui.UnwatchDescriptor(fds[0]);
  QCOMPARE(write(fds[1], "y", 1), 1);
  ui.ProcessEvents();
  // After UnwatchDescriptor a readable pipe no longer calls the callback.
  QCOMPARE(calls, 1);
  close(fds[0]);
  close(fds[1]);
}

void UserInterfaceTest::endProgramJournalsTheExitAndEndsWithCodeZero() {
  const auto journalFile = TempPath("end.jsonl");
  // EndProgram ends the process, so this runs in ExitCodeOf's child.
  int code = ExitCodeOf([&] {
    Journal journal;
    journal.Open(journalFile);
    QtUserInterface ui(journal);
    // From deep inside a box's handling, as the abort question does it.
    LambdaWaits waits;
    waits.onBox = [&](MessageDialog&) { ui.EndProgram(); };
    ui.SetUserWaits(&waits);
    ui.ShowMessage(MessageKind::Confirmation, "", "?", {Button::Yes, Button::No});
  });
  QCOMPARE(code, 0);
  // The box was never answered, so the journal holds only the exit line.
  QCOMPARE(QString::fromStdString(ReadFile(journalFile)), QString("{\"event\":\"exit\",\"code\":0}\n"));
  std::filesystem::remove(journalFile);
}

}  // namespace nox::test

QTEST_MAIN(nox::test::UserInterfaceTest)
#include "user_interface_test.moc"
