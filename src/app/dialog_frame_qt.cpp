#include "app/dialog_frame_qt.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace nox {

namespace {

// The icon and up to three buttons share the title bar with the caption,
// each about as wide as the bar is high.
constexpr int kTitleBarSquares = 4;
constexpr int kCaptionPadding = 16;

}  // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
  QFont bold = window.font();
  bold.setBold(true);
  const int square = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarSquares * square +
         kCaptionPadding;
}

void FixDialogSize(QWidget& window, QSize size) {
  size.setWidth(std::max(size.width(), CaptionWidth(window, window.windowTitle())));
  window.setFixedSize(size);
}

}  // namespace nox
