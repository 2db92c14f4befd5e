#include "wizard/main_win_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <exception>

#include "app/ansi_text_qt.h"
#include "app/mnemonics_qt.h"
#include "app/pictures_qt.h"
#include "app/qt_user_interface_qt.h"

namespace nox {

namespace {

enum class Kind { Edit, RadioGroup, Check, Radio, Memo, Button, Frame, Bar, Label };

struct ControlLayout {
  const char* name;
  Control TMainWin::*member;
  Kind kind;
  int left, top, width, height;
};

// The window's layout: the picture on the left, the text box above the
// page's own controls, the file strip, and the buttons along the bottom.
constexpr ControlLayout kLayout[] = {
    {"TXT", &TMainWin::TXT, Kind::Memo, 168, 8, 384, 170},
    {"InstallType", &TMainWin::InstallType, Kind::RadioGroup, 168, 186, 384, 84},
    {"DirName", &TMainWin::DirName, Kind::Edit, 168, 196, 384, 24},
    {"CreateRescue", &TMainWin::CreateRescue, Kind::Check, 168, 196, 384, 22},
    {"SingleSecure", &TMainWin::SingleSecure, Kind::Radio, 168, 186, 384, 22},
    {"DoubleSecure", &TMainWin::DoubleSecure, Kind::Radio, 168, 210, 384, 22},
    {"SecondSecureName", &TMainWin::SecondSecureName, Kind::Edit, 192, 236, 180, 24},
    {"InstallTSR", &TMainWin::InstallTSR, Kind::Check, 168, 190, 384, 22},
    {"ProtectMacro", &TMainWin::ProtectMacro, Kind::Check, 168, 216, 384, 22},
    {"Rescue_Ready", &TMainWin::Rescue_Ready, Kind::Button, 168, 196, 200, 28},
    {"Restart_But", &TMainWin::Restart_But, Kind::Button, 168, 196, 100, 28},
    {"Exit_But", &TMainWin::Exit_But, Kind::Button, 276, 196, 100, 28},
    {"TotFiles", &TMainWin::TotFiles, Kind::Frame, 168, 300, 304, 16},
    {"CurFiles", &TMainWin::CurFiles, Kind::Bar, 168, 300, 0, 16},
    {"DEBUG_LBL", &TMainWin::DEBUG_LBL, Kind::Label, 168, 324, 384, 16},
    {"Back_But", &TMainWin::Back_But, Kind::Button, 292, 358, 84, 28},
    {"Forward_But", &TMainWin::Forward_But, Kind::Button, 378, 358, 84, 28},
    {"Abort_But", &TMainWin::Abort_But, Kind::Button, 468, 358, 84, 28},
};

struct ClickHandler {
  const char* name;
  void (TMainWin::*handler)();
};

constexpr ClickHandler kClickHandlers[] = {
    {"Back_But", &TMainWin::Back_ButClick},
    {"Forward_But", &TMainWin::Forward_ButClick},
    {"Abort_But", &TMainWin::Abort_ButClick},
    {"Rescue_Ready", &TMainWin::Rescue_ReadyClick},
    {"Restart_But", &TMainWin::Restart_ButClick},
    {"Exit_But", &TMainWin::Exit_ButClick},
    {"SingleSecure", &TMainWin::SingleSecureClick},
    {"DoubleSecure", &TMainWin::DoubleSecureClick},
};

const QColor kNavy(0, 0, 128);

void SetIfDifferent(QAbstractButton* button, const QString& text) {
  if (button->text() != text) button->setText(text);
}

}  // namespace

MainWinView::MainWinView(TMainWin& model, QtUserInterface& ui)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      model_(model),
      ui_(ui) {
  setObjectName("TMainWin");
  LoadPictures();
  Build();
  Wire();
  ClickMnemonicsAtOnce(*this);
}

void MainWinView::Build() {
  auto* picture = new QLabel(this);
  picture->setObjectName("Picture");
  picture->setGeometry(8, 8, 150, 330);
  picture->setPixmap(QPixmap(":/pictures/wizard.png"));
  picture->setScaledContents(true);

  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(8, 346, 544, 2);

  for (const ControlLayout& layout : kLayout) {
    QWidget* widget = nullptr;
    switch (layout.kind) {
      case Kind::Edit: {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(255);
        widget = edit;
        break;
      }
      case Kind::RadioGroup: {
        installType_ = new QGroupBox(this);
        for (int i = 0; i < 2; ++i) {
          installTypeItems_[i] = new QRadioButton(installType_);
          installTypeItems_[i]->setObjectName(QString("InstallType_Item%1").arg(i));
          installTypeItems_[i]->setGeometry(16, 24 + 26 * i, layout.width - 32, 22);
        }
        widget = installType_;
        break;
      }
      case Kind::Check: widget = new QCheckBox(this); break;
      case Kind::Radio: widget = new QRadioButton(this); break;
      case Kind::Memo: {
        txt_ = new QPlainTextEdit(this);
        txt_->setReadOnly(true);
        txt_->setFocusPolicy(Qt::NoFocus);
        widget = txt_;
        break;
      }
      case Kind::Button: {
        auto* button = new QPushButton(this);
        // Enter belongs to the default button, whichever button has the focus.
        button->setAutoDefault(false);
        widget = button;
        break;
      }
      case Kind::Frame: {
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget = frame;
        break;
      }
      case Kind::Bar: {
        widget = new QWidget(this);
        QPalette blue = widget->palette();
        blue.setColor(QPalette::Window, Qt::blue);
        widget->setPalette(blue);
        widget->setAutoFillBackground(true);
        break;
      }
      case Kind::Label: widget = new QLabel(this); break;
    }
    widget->setObjectName(layout.name);
    widget->setGeometry(layout.left, layout.top, layout.width, layout.height);
    widget->hide();
    widgets_[layout.name] = widget;
  }
  static_cast<QPushButton*>(widgets_.at("Forward_But"))->setDefault(true);
}

void MainWinView::Wire() {
  for (const char* name : {"DirName", "SecondSecureName"}) {
    Control* control = model_.FindControl(name);
    connect(static_cast<QLineEdit*>(widgets_.at(name)), &QLineEdit::textChanged, this,
            [this, control](const QString& text) {
              if (!syncing_) control->text = AnsiFromQt(text);
            });
  }
  for (const char* name : {"CreateRescue", "InstallTSR", "ProtectMacro"}) {
    Control* control = model_.FindControl(name);
    connect(static_cast<QCheckBox*>(widgets_.at(name)), &QCheckBox::toggled, this,
            [this, control](bool checked) {
              if (!syncing_) control->checked = checked;
            });
  }
  for (int i = 0; i < 2; ++i) {
    connect(installTypeItems_[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (!syncing_ && checked) model_.InstallType.itemIndex = i;
    });
  }
  TMainWin* model = &model_;
  for (const ClickHandler& click : kClickHandlers) {
    auto handler = click.handler;
    connect(static_cast<QAbstractButton*>(widgets_.at(click.name)), &QAbstractButton::clicked,
            this, [this, model, handler] { RunHandler([model, handler] { (model->*handler)(); }); });
  }
}

void MainWinView::FormCreate() {
  // Where the window system knows the frame before the window is shown,
  // the window is placed with it from the start.
  create();
  FitFrame();
  RunHandler([this] { model_.FormCreate(); });
}

bool MainWinView::RunHandler(const std::function<void()>& handler) {
  bool ok = true;
  try {
    handler();
  } catch (const std::exception& error) {
    ok = false;
    ui_.ShowMessage(MessageKind::Error, model_.session.ApplicationTitle, error.what(),
                    {Button::Ok});
  }
  Sync();
  return ok;
}

QWidget* MainWinView::Widget(const std::string& controlName) const {
  auto it = widgets_.find(controlName);
  return it == widgets_.end() ? nullptr : it->second;
}

std::string MainWinView::Look() const {
  std::string look = "step " + std::to_string(model_.CurrentStep) + " " + model_.Forward_But.text;
  for (const ControlLayout& layout : kLayout) {
    if ((model_.*layout.member).visible) look += std::string(" ") + layout.name;
  }
  return look;
}

QRadioButton* MainWinView::InstallTypeItem(int index) const {
  return index >= 0 && index < 2 ? installTypeItems_[index] : nullptr;
}

void MainWinView::SyncControl(const std::string& name, const Control& control) {
  QWidget* widget = widgets_.at(name);
  const QString text = QtFromAnsi(control.text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    SetIfDifferent(check, text);
    check->setChecked(control.checked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    SetIfDifferent(radio, text);
    radio->setAutoExclusive(false);  // the logic may uncheck both
    radio->setChecked(control.checked);
    radio->setAutoExclusive(true);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    SetIfDifferent(button, text);
  } else if (widget == installType_) {
    installType_->setTitle(text);
    for (int i = 0; i < 2; ++i) {
      QRadioButton* item = installTypeItems_[i];
      SetIfDifferent(item, i < static_cast<int>(control.items.size())
                               ? QtFromAnsi(control.items[static_cast<std::size_t>(i)])
                               : QString());
      item->setAutoExclusive(false);
      item->setChecked(control.itemIndex == i);
      item->setAutoExclusive(true);
    }
  } else if (widget == txt_) {
    if (txt_->toPlainText() != text) txt_->setPlainText(text);
    QPalette colours = txt_->palette();
    colours.setColor(QPalette::Text, control.black ? QColor(Qt::black) : kNavy);
    txt_->setPalette(colours);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (name == "CurFiles" || name == "TotFiles") {
    widget->resize(control.width, widget->height());
  }
  if (widget->isEnabled() != control.enabled) widget->setEnabled(control.enabled);
  if (widget->isVisibleTo(this) != control.visible) widget->setVisible(control.visible);
}

void MainWinView::Sync() {
  syncing_ = true;
  setWindowTitle(QtFromAnsi(model_.Caption));
  Place();
  for (const ControlLayout& layout : kLayout) SyncControl(layout.name, model_.*layout.member);
  widgets_.at("CurFiles")->raise();
  if (model_.Visible != isVisible()) {
    setVisible(model_.Visible);
    if (isVisible() && FitFrame()) Place();
  }
  // Each request moves the focus, also to the control that had it last.
  if (model_.FocusRequests != shownFocusRequests_) {
    shownFocusRequests_ = model_.FocusRequests;
    if (QWidget* focus = Widget(model_.FocusedControl)) focus->setFocus();
  }
  syncing_ = false;
}

bool MainWinView::FitFrame() {
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const int width = TMainWin::ClientWidth + frame.left() + frame.right();
  const int height = TMainWin::ClientHeight + frame.top() + frame.bottom();
  if (width == model_.Width && height == model_.Height) return false;
  model_.Width = width;
  model_.Height = height;
  model_.PlaceWindow();
  return true;
}

void MainWinView::Place() {
  if (size() != QSize(TMainWin::ClientWidth, TMainWin::ClientHeight)) {
    setFixedSize(TMainWin::ClientWidth, TMainWin::ClientHeight);
  }
  // Only a new place from the logic moves the window: one the user dragged
  // stays where they put it. A top-level widget's position is its frame's.
  const QPoint place(model_.Left, model_.Top);
  if (place != placed_) {
    placed_ = place;
    move(place);
  }
}

void MainWinView::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Some window systems give the frame's size only when they frame the
  // shown window, which moves it.
  if (isVisible() && FitFrame()) Place();
}

void MainWinView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    QWidget* abort = widgets_.at("Abort_But");
    if (abort->isVisible() && abort->isEnabled()) static_cast<QPushButton*>(abort)->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MainWinView::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  RunHandler([this, &mayClose] { mayClose = model_.FormClose(); });
  if (mayClose) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

void MainWinView::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || minimizing_) return;
  if (isMinimized()) {
    model_.Minimized = true;
    RunHandler([this] { model_.FormResize(); });
    if (model_.session.ApplicationMinimized) MinimizeApplication();
  } else if (model_.session.ApplicationMinimized) {
    // The application comes back as a whole.
    model_.session.ApplicationMinimized = false;
    minimizing_ = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->isMinimized()) window->showNormal();
    }
    minimizing_ = false;
  }
}

void MainWinView::MinimizeApplication() {
  minimizing_ = true;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) window->setWindowState(window->windowState() | Qt::WindowMinimized);
  }
  minimizing_ = false;
}

}  // namespace nox
