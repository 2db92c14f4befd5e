#pragma once

#include <string>

namespace nox {

// The full-screen window behind the wizard, as the logic sets it and the
// view shows it. It is the application's main window.
class TBackgroundWin {
 public:
  bool Visible = false;
  std::string Caption;
};

}  // namespace nox
