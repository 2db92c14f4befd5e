#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QThreadPool>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/message_dialog_qt.h"
#include "app/qt_user_interface_qt.h"

namespace nox::test {

// Plays the user in a test: what to do with each box, and at each wait.
struct LambdaWaits : UserWaits {
  std::function<void(MessageDialog&)> onBox;
  std::function<void(const std::string&)> onIdle;
  int boxes = 0;

  void AtMessageBox(MessageDialog& box) override {
    ++boxes;
    onBox(box);
  }
  void AtIdle(const std::string& where) override { onIdle(where); }
};

// Runs body in a child process, for what ends the program; returns the
// child's exit code, or -1 when it did not exit by itself (99 when body
// returned).
inline int ExitCodeOf(const std::function<void()>& body) {
  std::fflush(nullptr);
  // The child has none of the parent's threads: painting there would wait
  // forever on the pool's idle ones unless they have ended first.
  QThreadPool::globalInstance()->waitForDone();
  pid_t child = fork();
  if (child == 0) {
    body();
    ::_exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh path in the temporary directory for one test's file.
inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("nox-gui-" + std::to_string(::getpid()) + "-" + name);
}

// A dialog's or message box's frame as the user sees it: a fixed size, no
// maximise box, and room for the whole caption, in the bold font of title
// bars, beside at least the window's icon and its close box.
inline void VerifyDialogFrame(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
  QCOMPARE(window.minimumSize(), window.maximumSize());
  QCOMPARE(window.size(), window.minimumSize());
  QFont bold = window.font();
  bold.setBold(true);
  const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  const int needed = QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 2 * titleBar;
  QVERIFY2(window.width() >= needed,
           qPrintable(QString("%1 < %2 for \"%3\"").arg(window.width()).arg(needed).arg(window.windowTitle())));
}

}  // namespace nox::test
