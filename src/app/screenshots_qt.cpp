#include "app/screenshots_qt.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdio>

namespace nox {

Screenshots::Screenshots(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::filesystem::create_directories(dir_);
}

void Screenshots::AddWindow(QWidget* window, std::function<std::string()> signature) {
  signatures_[window] = signature;
  order_.emplace_back(window, std::move(signature));
}

std::string Screenshots::SignatureOf(QWidget* window) const {
  auto it = signatures_.find(window);
  if (it != signatures_.end() && it->second) return it->second();
  // A message box is known by its caption and text.
  std::string signature = window->windowTitle().toStdString();
  if (auto* text = window->findChild<QLabel*>("Text")) {
    signature += '\n';
    signature += text->text().toStdString();
  }
  return signature;
}

void Screenshots::Take() {
  for (auto it = shown_.begin(); it != shown_.end();) {
    it = (it->first.isNull() || !it->first->isVisible()) ? shown_.erase(it) : std::next(it);
  }
  // The application's own windows in the order they were made known, then
  // the others (message boxes), so that pictures are numbered as they appear.
  std::vector<QWidget*> windows;
  for (const auto& [window, signature] : order_) windows.push_back(window);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (signatures_.count(window) == 0) windows.push_back(window);
  }
  for (QWidget* window : windows) {
    if (!window->isVisible() || window->objectName().isEmpty()) continue;
    std::string signature = SignatureOf(window);
    auto it = shown_.find(window);
    if (it != shown_.end() && it->second == signature) continue;
    shown_[window] = signature;
    char name[64];
    std::snprintf(name, sizeof name, "%02d-%s.png", ++count_,
                  window->objectName().toStdString().c_str());
    window->grab().save(QString::fromStdString((dir_ / name).string()), "PNG");
  }
}

}  // namespace nox
