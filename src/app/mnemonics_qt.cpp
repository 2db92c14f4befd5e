/*
 * Installs one shared event filter on each button already in a window, so that an accelerator
 * clicks its button at once. The filter is a child of the window and dies with it, and buttons
 * added later are not covered.
 */
#include "app/mnemonics_qt.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>
#include <QWidget>

namespace nox {

namespace {

class MnemonicClicker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // An accelerator that several controls share only moves the focus, as
    // Qt does it.
    if (button == nullptr || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    // Returning true consumes the shortcut, so Qt does not also click the button.
    return true;
  }
};

}  // namespace

void ClickMnemonicsAtOnce(QWidget& window) {
  auto* clicker = new MnemonicClicker(&window);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    button->installEventFilter(clicker);
  }
}

}  // namespace nox
