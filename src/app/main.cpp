// noxwall-setup: the setup program on an emulated Windows machine, with its
// Qt windows on the screen, or offscreen under a script.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ansi_text_qt.h"
#include "app/host_options.h"
#include "app/qt_user_interface_qt.h"
#include "app/screenshots_qt.h"
#include "app/script.h"
#include "app/script_driver_qt.h"
#include "app/setup_application_qt.h"
#include "wizard/main_win_qt.h"
#include "app/startup.h"
#include "demo/demo_host.h"
#include "app/run_journal.h"
#include "session/session.h"
#include "platform/ansi_string.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "wizard/main_win.h"

namespace {

// Every host-side failure prints one prefixed line on standard error and exits with kExitUsage.
int Fail(const std::string& message) {
  std::fprintf(stderr, "noxwall-setup: %s\n", message.c_str());
  return nox::kExitUsage;
}

// QT_QPA_PLATFORM counts as a display, so naming a platform such as offscreen also lets a run
// without a script go on.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The offscreen platform says so whenever a window asks it for what only a
// real screen has, and a headless session often has no runtime directory;
// neither is news to the user.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith("This plugin does not support") ||
      text.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) {
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is left out, so the parser sees only the arguments.
  auto parsed = nox::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* error = std::get_if<nox::HostOptionsError>(&parsed)) {
    return Fail(error->message + " (see --help)");
  }
  const nox::HostOptions& options = std::get<nox::HostOptions>(parsed);
  if (options.help) {
    std::fputs(nox::HostUsage().c_str(), stdout);
    return 0;
  }

  std::vector<nox::ScriptCommand> commands;
  if (options.script) {
    auto script = nox::LoadScript(*options.script);
    if (auto* error = std::get_if<std::string>(&script)) return Fail(*error);
    commands = std::get<std::vector<nox::ScriptCommand>>(std::move(script));
  }

  // A script without --display runs on Qt's offscreen platform. This is set before the
  // QApplication exists, since that is when Qt chooses its platform.
  if (options.script && !options.display) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (!HasDisplay()) {
    return Fail("no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are not set); "
                "run with --script FILE to run headless");
  }

  std::filesystem::path machineDir = options.machine.value_or(nox::DefaultDemoMachineDir());
  std::unique_ptr<nox::EmulatedMachine> machine;
  try {
    // Only the default demo machine is prepared on demand. A directory given with --machine must
    // already exist.
    if (!options.machine) nox::EnsureDemoMachine(machineDir, "noxwall-setup");
    if (!std::filesystem::is_directory(machineDir)) {
      return Fail("there is no machine at " + machineDir.string());
    }
    machine = std::make_unique<nox::EmulatedMachine>(machineDir);
  } catch (const std::exception& error) {
    return Fail("cannot use the machine " + machineDir.string() + ": " + error.what());
  }

  nox::Journal journal;
  // The journal opens before Qt starts, so a path that cannot be written ends the run before any
  // window appears.
  if (options.journal && !journal.Open(*options.journal)) {
    return Fail("cannot write the journal " + options.journal->string());
  }

  qInstallMessageHandler(QuietOffscreenNotes);
  // Qt sees only the program name, so no host option or setup argument can be taken as a Qt
  // option.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Closing the last window must not stop the event loop. The run's end goes through ui.Exit with
  // the result of Run.
  QApplication::setQuitOnLastWindowClosed(false);

  nox::QtUserInterface ui(journal, &machine->Files());
  nox::Session session(*machine, ui, journal);
  // The script, the journal and the screenshots are all in place before
  // start-up, which may already show a box.
  nox::SetupApplication setup(session, ui);
  std::unique_ptr<nox::ScriptPlayer> player;
  std::unique_ptr<nox::ScriptDriver> driver;
  if (options.script) {
    player = std::make_unique<nox::ScriptPlayer>(
        std::move(commands), journal, &machine->Files(),
        [machineDir](char drive, const std::optional<std::filesystem::path>& hostDir) {
          return nox::ChangeMachineMedium(machineDir, drive, hostDir);
        },
        machineDir, "noxwall-setup");
    driver = std::make_unique<nox::ScriptDriver>(*player);
    ui.SetUserWaits(driver.get());
  }
  std::unique_ptr<nox::Screenshots> screenshots;
  if (options.screenshots) {
    screenshots = std::make_unique<nox::Screenshots>(*options.screenshots);
    // Every refresh of the interface takes a screenshot. The lambda refers to screenshots, which
    // lives until main ends.
    ui.OnRefresh([&] { screenshots->Take(); });
  }
  // Each new window is registered with the script driver and the screenshot taker when they exist.
  // The wizard's main window also gets a callback that reads its look from WizardView.
  setup.onWindowCreated = [&](const std::string& name, QWidget* window) {
    if (driver) driver->AddWindow(name, window);
    if (!screenshots) return;
    if (name == "TMainWin") {
      screenshots->AddWindow(window, [&setup] { return setup.WizardView()->Look(); });
    } else {
      screenshots->AddWindow(window);
    }
  };

  std::vector<std::string> parameters;
  for (const std::string& argument : options.programArguments) {
    // Host arguments arrive as UTF-8 and are turned into ANSI, like the exe path, which defaults
    // to kDefaultExePath.
    parameters.push_back(nox::AnsiFromUtf8(argument));
  }
  nox::StartUp(session, nox::AnsiFromUtf8(options.exe.value_or(nox::kDefaultExePath)),
               parameters);
  ui.Exit(setup.Run());
}
