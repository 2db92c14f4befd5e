#pragma once

#include <QTimer>
#include <QWidget>

#include "app/install_progress.h"

class QLabel;
class QProgressBar;

namespace nox {

class TBackgroundWin;

// The stay-on-top "Please wait..." window, showing the logic's
// TInstallProgress; its timer drives the animation from creation on.
class InstallProgressView : public QWidget {
  Q_OBJECT

 public:
  InstallProgressView(TInstallProgress& model, const TBackgroundWin& background);

  void FormCreate();
  // Copies the logic's state onto the widgets; a window that turns visible
  // is placed by FormShow first.
  void Sync();

  // One tick of the animation timer.
  void AnimTimerTimer();

  QLabel* SetupBmp() const { return setupBmp_; }
  QLabel* SyringeBmp() const { return syringeBmp_; }
  QTimer& AnimTimer() { return animTimer_; }

 private:
  void PlacePictures();

  TInstallProgress& model_;
  const TBackgroundWin& background_;
  QLabel* title_;
  QLabel* text_;
  QLabel* setupBmp_;
  QLabel* syringeBmp_;
  QProgressBar* progressBar_;
  QTimer animTimer_;
};

}  // namespace nox
