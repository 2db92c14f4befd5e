#pragma once

#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

namespace nox {

// The frame of dialogs and message boxes: a fixed dialog border with a
// title bar, a system menu and a close box, but no maximise box.
inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The least width at which the title bar shows the whole caption beside
// its icon and its buttons: the caption in bold, as title bars show it.
int CaptionWidth(const QWidget& window, const QString& caption);

// Fixes the window's size at the given one, widened where its caption
// needs more room.
void FixDialogSize(QWidget& window, QSize size);

}  // namespace nox
