#pragma once

class QWidget;

namespace nox {

// Makes the accelerators (Alt+letter) of the window's buttons click at
// once, as on Windows: a choice made by its accelerator is in force before
// the next key is handled. Qt's own delayed, animated click would let a key
// typed right after it act on the old choice.
void ClickMnemonicsAtOnce(QWidget& window);

}  // namespace nox
