#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nox {

// Saves a PNG of each window as the run shows it: once when it appears,
// and again whenever its look (as its signature says) changes, so that
// every wizard page and every message box is kept once.
class Screenshots {
 public:
  explicit Screenshots(std::filesystem::path dir);

  // One of the application's windows, under its name, with what makes its
  // look worth another picture (empty: only its appearing does).
  void AddWindow(HWND window, const std::string& name, std::function<std::string()> signature = {});
  // Looks at every visible window (the message boxes too) and saves those
  // that changed.
  void Take();

  int Count() const { return count_; }

 private:
  struct Known {
    HWND window;
    std::string name;
    std::function<std::string()> signature;
  };
  void Save(HWND window, const std::string& name);

  std::filesystem::path dir_;
  std::vector<Known> windows_;
  std::map<HWND, std::string> shown_;
  int count_ = 0;
};

// The window's own pixels, its frame included, as a PNG file's bytes.
std::string CapturePng(HWND window);

}  // namespace nox
