/*
 * Qt widget for the "Please wait..." window, drawing a TInstallProgress model held by reference.
 * The constructor lays out a raised silver panel holding two navy labels, two scaled pictures and
 * a progress bar with no text. FormCreate runs the model's create handler, starts the 50 ms timer
 * and syncs. Each tick steps the model and moves the pictures. Sync copies the texts, boxes and
 * bar values onto the widgets, then shows or hides the window to match the model.
 */
#include "app/install_progress_qt.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "app/ansi_text_qt.h"
#include "app/background_win.h"
#include "app/pictures_qt.h"

namespace nox {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);

QLabel* MakeLabel(QWidget* parent, const char* name, bool bold) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPixelSize(11);
  font.setBold(bold);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, kNavy);
  label->setPalette(colours);
  return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, const char* resource) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setPixmap(QPixmap(resource));
  // Scaled contents stretch the pixmap to whatever box PlacePictures gives, which is how the
  // growing and shrinking shows.
  picture->setScaledContents(true);
  return picture;
}

}  // namespace

InstallProgressView::InstallProgressView(TInstallProgress& model, const TBackgroundWin& background)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      model_(model),
      background_(background) {
  setObjectName("TInstallProgress");
  LoadPictures();
  setFixedSize(TInstallProgress::Width, TInstallProgress::Height);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, kSilver);
  setPalette(silver);
  setAutoFillBackground(true);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(0, 0, TInstallProgress::Width, TInstallProgress::Height);

  title_ = MakeLabel(panel, "Title", true);
  title_->setGeometry(40, 4, 161, 14);
  text_ = MakeLabel(panel, "Text", false);
  text_->setWordWrap(true);
  text_->setGeometry(38, 18, 165, 30);
  setupBmp_ = MakePicture(panel, "SetupBmp", ":/pictures/setup.png");
  syringeBmp_ = MakePicture(panel, "SyringeBmp", ":/pictures/syringe.png");
  progressBar_ = new QProgressBar(panel);
  progressBar_->setObjectName("ProgressBar");
  progressBar_->setTextVisible(false);
  progressBar_->setGeometry(8, 52, TInstallProgress::Width - 16, 14);

  animTimer_.setObjectName("AnimTimer");
  animTimer_.setInterval(TInstallProgress::AnimInterval);
  connect(&animTimer_, &QTimer::timeout, this, &InstallProgressView::AnimTimerTimer);
}

void InstallProgressView::FormCreate() {
  model_.FormCreate();
  animTimer_.start();
  Sync();
}

void InstallProgressView::AnimTimerTimer() {
  model_.AnimTimerTimer();
  PlacePictures();
}

void InstallProgressView::PlacePictures() {
  // The pairs hold copies of the model's boxes taken at each call, so every call reads the current
  // sizes.
  for (auto [picture, box] : {std::pair{setupBmp_, model_.SetupBmp},
                              std::pair{syringeBmp_, model_.SyringeBmp}}) {
    picture->setGeometry(box.left, box.top, box.width, box.height);
  }
}

void InstallProgressView::Sync() {
  title_->setText(QtFromAnsi(model_.Title.text));
  text_->setText(QtFromAnsi(model_.Text.text));
  PlacePictures();
  progressBar_->setRange(0, model_.ProgressBar.Max);
  progressBar_->setValue(model_.ProgressBar.Position);
  // Checking isVisible means FormShow's placement runs only when a hidden window turns visible.
  // The window is then placed against the background's current size each time it reappears.
  if (model_.Visible && !isVisible()) {
    model_.FormShow(background_.Width, background_.Height);
    move(model_.Left, model_.Top);
    show();
  } else if (!model_.Visible && isVisible()) {
    hide();
  }
}

}  // namespace nox
