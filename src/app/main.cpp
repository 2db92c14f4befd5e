// noxwall-setup: the setup program on an emulated Windows machine, with its
// Qt windows on the screen, or offscreen under a script.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ansi_text_qt.h"
#include "app/host_options.h"
#include "app/qt_user_interface_qt.h"
#include "app/screenshots_qt.h"
#include "app/script.h"
#include "app/script_driver_qt.h"
#include "app/setup_application_qt.h"
#include "wizard/main_win_qt.h"
#include "app/startup.h"
#include "engine/demo_distribution.h"
#include "engine/session.h"
#include "platform/ansi_string.h"
#include "platform/machine.h"
#include "platform/machine_builder.h"
#include "wizard/main_win.h"

namespace {

constexpr int kExitUsage = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "noxwall-setup: %s\n", message.c_str());
  return kExitUsage;
}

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

// The bundled demo machine is made the first time it is needed.
void EnsureDemoMachine(const std::filesystem::path& dir) {
  if (std::filesystem::exists(dir / "dosdevices")) return;
  std::fprintf(stderr, "noxwall-setup: creating the demo machine in %s\n", dir.c_str());
  std::filesystem::create_directories(dir.parent_path());
  nox::MachineOptions options;
  options.cdrom = nox::DemoDistribution();
  nox::CreateMachine(dir, options);
}

std::string ChangeMedium(const std::filesystem::path& machineDir, char drive,
                         const std::optional<std::filesystem::path>& hostDir) {
  try {
    if (hostDir) {
      nox::InsertMedium(machineDir, drive, *hostDir);
    } else {
      nox::EjectMedium(machineDir, drive);
    }
  } catch (const nox::MachineError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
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
    std::ifstream in(*options.script, std::ios::binary);
    if (!in) return Fail("cannot read the script " + options.script->string());
    std::stringstream text;
    text << in.rdbuf();
    auto script = nox::ParseScript(text.str());
    if (auto* error = std::get_if<nox::ScriptSyntaxError>(&script)) {
      return Fail(options.script->string() + ":" + std::to_string(error->line) + ": " +
                  error->message);
    }
    commands = std::get<std::vector<nox::ScriptCommand>>(std::move(script));
  }

  if (options.script && !options.display) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (!HasDisplay()) {
    return Fail("no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are not set); "
                "run with --script FILE to run headless");
  }

  std::filesystem::path machineDir = options.machine.value_or(nox::DefaultDemoMachineDir());
  std::unique_ptr<nox::Machine> machine;
  try {
    if (!options.machine) EnsureDemoMachine(machineDir);
    if (!std::filesystem::is_directory(machineDir)) {
      return Fail("there is no machine at " + machineDir.string());
    }
    machine = std::make_unique<nox::Machine>(machineDir);
  } catch (const std::exception& error) {
    return Fail("cannot use the machine " + machineDir.string() + ": " + error.what());
  }

  nox::Journal journal;
  if (options.journal && !journal.Open(*options.journal)) {
    return Fail("cannot write the journal " + options.journal->string());
  }

  qInstallMessageHandler(QuietOffscreenNotes);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  nox::QtUserInterface ui(journal);
  nox::Session session(*machine, ui, journal);
  // The script, the journal and the screenshots are all in place before
  // start-up, which may already show a box.
  nox::SetupApplication setup(session, ui);
  std::unique_ptr<nox::ScriptDriver> driver;
  if (options.script) {
    driver = std::make_unique<nox::ScriptDriver>(
        std::move(commands), ui, journal,
        [machineDir](char drive, const std::optional<std::filesystem::path>& hostDir) {
          return ChangeMedium(machineDir, drive, hostDir);
        },
        machineDir);
    ui.SetUserWaits(driver.get());
  }
  std::unique_ptr<nox::Screenshots> screenshots;
  if (options.screenshots) {
    screenshots = std::make_unique<nox::Screenshots>(*options.screenshots);
    ui.OnRefresh([&] { screenshots->Take(); });
  }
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
    parameters.push_back(nox::AnsiFromUtf8(argument));
  }
  nox::StartUp(session, nox::AnsiFromUtf8(options.exe.value_or(nox::kDefaultExePath)),
               parameters);
  ui.Exit(setup.Run());
}
