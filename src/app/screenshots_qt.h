#pragma once

#include <QPointer>
#include <QWidget>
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

  // One of the application's windows, with what makes its look worth
  // another picture (empty: only its appearing does).
  void AddWindow(QWidget* window, std::function<std::string()> signature = {});
  // Looks at every visible window and saves those that changed.
  void Take();

  int Count() const { return count_; }

 private:
  std::string SignatureOf(QWidget* window) const;

  std::filesystem::path dir_;
  std::map<QWidget*, std::function<std::string()>> signatures_;
  std::vector<std::pair<QWidget*, std::function<std::string()>>> order_;
  std::map<QPointer<QWidget>, std::string> shown_;
  int count_ = 0;
};

}  // namespace nox
