/*
 * Runs as a Windows service program in one of two roles, chosen by the first parameter. With
 * -SERVICE it hands the process to the service control dispatcher, which calls ServiceMain.
 * Otherwise it opens the service control manager and installs, starts or removes the one service
 * named by kServiceName. ServiceMain and Handler share the status handle and the stop event:
 * ServiceMain reports running and waits on the event, and Handler sets it on a stop request so
 * ServiceMain can report stopped.
 */
#include <windows.h>

#include <string>

#include "suite_program.h"

namespace nox::suite {
namespace {

constexpr const char* kServiceName = "NoxwallService";
constexpr const char* kDisplayName = "NOXWALL Service";

SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
HANDLE gStopEvent = nullptr;

void Report(DWORD state) {
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  // Only the running state offers stop; pending and stopped states accept no controls.
  status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  SetServiceStatus(gStatusHandle, &status);
}

// Controls other than stop are ignored but still answered with NO_ERROR.
DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP) {
    Report(SERVICE_STOP_PENDING);
    SetEvent(gStopEvent);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, char**) {
  gStatusHandle = RegisterServiceCtrlHandlerExA(kServiceName, Handler, nullptr);
  if (gStatusHandle == nullptr) return;
  // Manual-reset and initially unsignalled, so the wait below blocks until Handler sets it.
  gStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Report(SERVICE_RUNNING);
  WaitForSingleObject(gStopEvent, INFINITE);
  Report(SERVICE_STOPPED);
}

std::string ErrorText(DWORD error) { return "error " + std::to_string(error); }

// Owns one SC_HANDLE and closes it at scope end; copying is deleted so no handle is closed twice.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_ != nullptr) CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

int Install(const Run& run, SC_HANDLE manager) {
  // The quotes keep a path with spaces as one argument, and -SERVICE sends the manager's launch
  // into the dispatcher branch of ServiceProgram.
  const std::string command = "\"" + run.program + "\" -SERVICE";
  ServiceHandle service(CreateServiceA(manager, kServiceName, kDisplayName, SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                       command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
  if (service.get() == nullptr) {
    Log(run, "failed", std::string("install ") + kServiceName + ": " + ErrorText(GetLastError()));
    return 1;
  }
  Log(run, "installed", kServiceName);
  return 0;
}

int Start(const Run& run, SC_HANDLE manager) {
  ServiceHandle service(OpenServiceA(manager, kServiceName, SERVICE_START));
  if (service.get() == nullptr || !StartServiceA(service.get(), 0, nullptr)) {
    const DWORD error = GetLastError();
    // An already running service counts as success, so -START can be repeated.
    if (error == ERROR_SERVICE_ALREADY_RUNNING) return 0;
    Log(run, "failed", std::string("start ") + kServiceName + ": " + ErrorText(error));
    return 1;
  }
  Log(run, "started", kServiceName);
  return 0;
}

// Stops the service when it runs and removes it; a service that is not
// installed is already removed.
int Remove(const Run& run, SC_HANDLE manager) {
  ServiceHandle service(OpenServiceA(manager, kServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
  if (service.get() == nullptr) {
    if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return 0;
    Log(run, "failed", std::string("remove ") + kServiceName + ": " + ErrorText(GetLastError()));
    return 1;
  }
  SERVICE_STATUS status = {};
  // ControlService fails when the service is not running, and deletion then follows at once.
  // Otherwise it polls up to 50 times, 100 ms apart (about 5 seconds), stopping early once stopped
  // or when a query fails; deletion is attempted either way.
  if (ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
    for (int i = 0; i < 50 && status.dwCurrentState != SERVICE_STOPPED; ++i) {
      Sleep(100);
      if (!QueryServiceStatus(service.get(), &status)) break;
    }
  }
  if (!DeleteService(service.get())) {
    Log(run, "failed", std::string("remove ") + kServiceName + ": " + ErrorText(GetLastError()));
    return 1;
  }
  Log(run, "removed", kServiceName);
  return 0;
}

}  // namespace

// NTSERVIC.EXE -INSTALL | -REMOVE | -START registers, removes or starts its
// service through the service control manager; -SERVICE is the service
// itself, as the manager starts it.
int ServiceProgram(const Run& run) {
  // With no parameters the command is empty and matches no option, so once the manager opens the
  // program exits 0 without acting.
  const std::string command = run.params.empty() ? "" : run.params.front();
  if (lstrcmpiA(command.c_str(), "-SERVICE") == 0) {
    // The null entry ends the table. StartServiceCtrlDispatcherA returns only after the service
    // has stopped.
    SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>(kServiceName), ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
  }
  ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (manager.get() == nullptr) {
    Log(run, "failed", "service control manager: " + ErrorText(GetLastError()));
    return 1;
  }
  if (lstrcmpiA(command.c_str(), "-INSTALL") == 0) return Install(run, manager.get());
  if (lstrcmpiA(command.c_str(), "-START") == 0) return Start(run, manager.get());
  if (lstrcmpiA(command.c_str(), "-REMOVE") == 0) return Remove(run, manager.get());
  return 0;
}

}  // namespace nox::suite
