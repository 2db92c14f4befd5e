/*
 * Qt view of the background window. The constructor creates one label for each entry in kLabels
 * with its font and colour, and maps each model LabelBox to its QLabel. It also installs the
 * model's AutoSize hook, which measures text in that label's font. FormCreate gives the model the
 * primary screen's size. Sync copies the caption, geometry, label texts, label boxes and
 * visibility onto the widgets. Close requests go to the model's abort question.
 */
#include "app/background_win_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/ansi_text_qt.h"
#include "platform/user_interface.h"

namespace nox {

namespace {

// The pointer to member picks the model's LabelBox; the other fields describe the label's widget.
struct LabelLook {
  LabelBox TBackgroundWin::*box;
  const char* name;
  const char* family;
  int pixelSize;
  // This one flag sets both bold and italic.
  bool boldItalic;
  QColor colour;
};

// Title2 comes first so that Title1 is drawn over its shadow.
const LabelLook kLabels[] = {
    {&TBackgroundWin::Title2, "Title2", "Arial", 27, true, Qt::black},
    {&TBackgroundWin::Title1, "Title1", "Arial", 27, true, Qt::white},
    {&TBackgroundWin::ProdVersion, "ProdVersion", "Times New Roman", 13, false, QColor(192, 192, 192)},
    {&TBackgroundWin::ProdCopyright, "ProdCopyright", "Times New Roman", 16, true, Qt::white},
};

}  // namespace

BackgroundWinView::BackgroundWinView(TBackgroundWin& model, UserInterface& ui,
                                     const std::string& applicationTitle)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint),
      model_(model),
      ui_(ui),
      applicationTitle_(applicationTitle) {
  setObjectName("TBackgroundWin");
  QPalette teal = palette();
  teal.setColor(QPalette::Window, QColor(0, 128, 128));
  setPalette(teal);
  setAutoFillBackground(true);

  for (const LabelLook& look : kLabels) {
    auto* label = new QLabel(this);
    label->setObjectName(look.name);
    QFont font(look.family);
    font.setPixelSize(look.pixelSize);
    font.setBold(look.boldItalic);
    font.setItalic(look.boldItalic);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, look.colour);
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Each label is keyed by the address of its model box, so AutoSize and Sync can find it; the
    // model must outlive the view.
    labels_[&(model_.*look.box)] = label;
  }
  model_.AutoSize = [this](LabelBox& box) {
    // at throws for any box that is not one of the four labels.
    QLabel* label = labels_.at(&box);
    QFontMetrics metrics(label->font());
    // The width is the horizontal advance of the converted Unicode text; the height is the font's
    // line height.
    box.width = metrics.horizontalAdvance(QtFromAnsi(box.text));
    box.height = metrics.height();
  };
}

void BackgroundWinView::FormCreate(const std::string& osName) {
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  model_.FormCreate(osName, screen.width(), screen.height());
  Sync();
}

QLabel* BackgroundWinView::Label(const char* name) const {
  // Finds a label by the object name set in the constructor, for example "Title1".
  return findChild<QLabel*>(QString::fromLatin1(name));
}

void BackgroundWinView::Sync() {
  setWindowTitle(QtFromAnsi(model_.Caption));
  if (geometry() != QRect(model_.Left, model_.Top, model_.Width, model_.Height)) {
    setGeometry(model_.Left, model_.Top, model_.Width, model_.Height);
  }
  // The map runs in address order, not kLabels order; stacking stays as creation set it, with
  // Title1 above Title2.
  for (const auto& [box, label] : labels_) {
    label->setText(QtFromAnsi(box->text));
    label->setGeometry(box->left, box->top, box->width, box->height);
  }
  // The window is shown or hidden only when it differs from the model.
  if (model_.Visible != isVisible()) setVisible(model_.Visible);
}

void BackgroundWinView::closeEvent(QCloseEvent* event) {
  // Yes ends the program inside FormClose; otherwise the window stays.
  event->ignore();
  // The event is ignored before the call, so the window stays open unless the program ends.
  model_.FormClose(ui_, applicationTitle_);
}

}  // namespace nox
