/*
 * Qt view of TMainWin. Build makes one widget per kLayout entry, choosing the widget type from the
 * control's kind in kMainWinControls. Wire connects user edits back into the model and clicks to
 * the model's handlers. Every handler runs through RunHandler, which calls Sync afterwards to copy
 * the model's state onto the widgets. The syncing_ flag keeps the signals Sync triggers from
 * writing back into the model. FitFrame and Place keep the window's frame size and position in
 * step with the model, and the event overrides route Escape, closing and minimising through the
 * model.
 */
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

#include "app/ansi_text_qt.h"
#include "app/mnemonics_qt.h"
#include "app/pictures_qt.h"
#include "app/qt_user_interface_qt.h"
#include "wizard/main_win_controls.h"

namespace nox {

namespace {

// Where each control of the wizard window sits: the picture on the left,
// the text box above the page's own controls, the file strip, and the
// buttons along the bottom. Kinds and handlers are in kMainWinControls.
struct ControlPlace {
  // Must match a name in kMainWinControls; Build and Wire look each one up there.
  const char* name;
  // Client-area pixels. Several controls share a place, for example DirName, CreateRescue,
  // Rescue_Ready and Restart_But at top 196; the model's visible flags decide which appear.
  int left, top, width, height;
};

constexpr ControlPlace kLayout[] = {
    {"TXT", 168, 8, 384, 170},
    {"InstallType", 168, 186, 384, 84},
    {"DirName", 168, 196, 384, 24},
    {"CreateRescue", 168, 196, 384, 22},
    {"SingleSecure", 168, 186, 384, 22},
    {"DoubleSecure", 168, 210, 384, 22},
    {"SecondSecureName", 192, 236, 180, 24},
    {"InstallTSR", 168, 190, 384, 22},
    {"ProtectMacro", 168, 216, 384, 22},
    {"Rescue_Ready", 168, 196, 200, 28},
    {"Restart_But", 168, 196, 100, 28},
    {"Exit_But", 276, 196, 100, 28},
    {"TotFiles", 168, 300, 304, 16},
    {"CurFiles", 168, 300, 0, 16},
    {"DEBUG_LBL", 168, 324, 384, 16},
    {"Back_But", 292, 358, 84, 28},
    {"Forward_But", 378, 358, 84, 28},
    {"Abort_But", 468, 358, 84, 28},
};

// The text colour of TXT unless its control asks for black.
const QColor kNavy(0, 0, 128);

// Leaves the button untouched when its caption already matches.
void SetIfDifferent(QAbstractButton* button, const QString& text) {
  if (button->text() != text) button->setText(text);
}

}  // namespace

// A top-level window with a title, system menu, minimise and close boxes, but no maximise box.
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

  for (const ControlPlace& layout : kLayout) {
    QWidget* widget = nullptr;
    // Every kLayout name must be in kMainWinControls, since the lookup result is used directly.
    switch (FindMainWinControl(layout.name)->kind) {
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(this);
        // Edits accept at most 255 characters.
        edit->setMaxLength(255);
        widget = edit;
        break;
      }
      case ControlKind::RadioGroup: {
        installType_ = new QGroupBox(this);
        for (int i = 0; i < kInstallTypeItems; ++i) {
          installTypeItems_[i] = new QRadioButton(installType_);
          installTypeItems_[i]->setObjectName(QString("InstallType_Item%1").arg(i));
          // Items stack 26 pixels apart inside the group, item 0 at 24 and item 1 at 50, each 352
          // pixels wide for the 384-wide group.
          installTypeItems_[i]->setGeometry(16, 24 + 26 * i, layout.width - 32, 22);
        }
        widget = installType_;
        break;
      }
      case ControlKind::CheckBox: widget = new QCheckBox(this); break;
      case ControlKind::RadioButton: widget = new QRadioButton(this); break;
      case ControlKind::Memo: {
        txt_ = new QPlainTextEdit(this);
        txt_->setReadOnly(true);
        // The memo only shows text and never takes the focus.
        txt_->setFocusPolicy(Qt::NoFocus);
        widget = txt_;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(this);
        // Enter belongs to the default button, whichever button has the focus.
        button->setAutoDefault(false);
        widget = button;
        break;
      }
      case ControlKind::Frame: {
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget = frame;
        break;
      }
      case ControlKind::Bar: {
        widget = new QWidget(this);
        QPalette blue = widget->palette();
        blue.setColor(QPalette::Window, Qt::blue);
        widget->setPalette(blue);
        widget->setAutoFillBackground(true);
        break;
      }
      case ControlKind::Label: widget = new QLabel(this); break;
    }
    widget->setObjectName(layout.name);
    widget->setGeometry(layout.left, layout.top, layout.width, layout.height);
    // Every widget starts hidden; Sync shows the ones the model marks visible.
    widget->hide();
    widgets_[layout.name] = widget;
  }
  // Enter always clicks Forward_But, since no button takes the default by focus.
  static_cast<QPushButton*>(widgets_.at("Forward_But"))->setDefault(true);
}

void MainWinView::Wire() {
  TMainWin* model = &model_;
  for (const MainWinControl& entry : kMainWinControls) {
    // The lambdas keep pointers into the model, so the model must outlive this view.
    Control* control = &(model_.*entry.member);
    QWidget* widget = widgets_.at(entry.name);
    if (entry.kind == ControlKind::Edit) {
      connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
              [this, control](const QString& text) {
                // Sync's own setText also emits textChanged; syncing_ keeps that echo out of the
                // model.
                if (!syncing_) control->text = AnsiFromQt(text);
              });
    } else if (entry.kind == ControlKind::CheckBox) {
      connect(static_cast<QCheckBox*>(widget), &QCheckBox::toggled, this, [this, control](bool checked) {
        if (!syncing_) control->checked = checked;
      });
    }
    // Clicks go through RunHandler, so an error shows a box and the widgets are synced afterwards.
    if (entry.click != nullptr) {
      auto handler = entry.click;
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
              [this, model, handler] { RunHandler([model, handler] { (model->*handler)(); }); });
    }
  }
  for (int i = 0; i < kInstallTypeItems; ++i) {
    connect(installTypeItems_[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      // Only the item that becomes checked sets itemIndex, so the item losing its check does not
      // overwrite it.
      if (!syncing_ && checked) model_.InstallType.itemIndex = i;
    });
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
  const bool ok = RunWizardHandler(model_, handler);
  // Syncs even after a failed handler, so changes made before the error still show.
  Sync();
  return ok;
}

// nullptr for an unknown name, so an empty FocusedControl moves no focus.
QWidget* MainWinView::Widget(const std::string& controlName) const {
  auto it = widgets_.find(controlName);
  return it == widgets_.end() ? nullptr : it->second;
}

std::string MainWinView::Look() const {
  // Builds a summary such as "step 2 " plus the Forward_But caption, followed by the names of the
  // visible controls in table order.
  std::string look = "step " + std::to_string(model_.CurrentStep) + " " + model_.Forward_But.text;
  for (const MainWinControl& control : kMainWinControls) {
    if ((model_.*control.member).visible) look += std::string(" ") + control.name;
  }
  return look;
}

// nullptr outside 0..kInstallTypeItems-1.
QRadioButton* MainWinView::InstallTypeItem(int index) const {
  return index >= 0 && index < kInstallTypeItems ? installTypeItems_[index] : nullptr;
}

void MainWinView::SyncControl(const std::string& name, const Control& control) {
  QWidget* widget = widgets_.at(name);
  const QString text = QtFromAnsi(control.text);
  // The checks run in this order because check boxes and radio buttons are not push buttons. The
  // group box and the memo are matched by identity.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    SetIfDifferent(check, text);
    check->setChecked(control.checked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    SetIfDifferent(radio, text);
    // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is switched off
    // while the model's state is applied.
    radio->setAutoExclusive(false);  // the logic may uncheck both
    radio->setChecked(control.checked);
    radio->setAutoExclusive(true);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    SetIfDifferent(button, text);
  } else if (widget == installType_) {
    installType_->setTitle(text);
    for (int i = 0; i < kInstallTypeItems; ++i) {
      QRadioButton* item = installTypeItems_[i];
      SetIfDifferent(item, i < static_cast<int>(control.items.size())
                               ? QtFromAnsi(control.items[static_cast<std::size_t>(i)])
                               : QString());
      item->setAutoExclusive(false);
      // An itemIndex of −1 leaves both items unchecked.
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
    // Only the width follows the model, such as 114 of 304 after 3 of 8 files; the height stays at
    // its layout value of 16.
    widget->resize(control.width, widget->height());
  }
  if (widget->isEnabled() != control.enabled) widget->setEnabled(control.enabled);
  // isVisibleTo compares the control's own intended visibility, even while the dialog itself is
  // hidden.
  if (widget->isVisibleTo(this) != control.visible) widget->setVisible(control.visible);
}

void MainWinView::Sync() {
  syncing_ = true;
  setWindowTitle(QtFromAnsi(model_.Caption));
  Place();
  for (const MainWinControl& control : kMainWinControls) SyncControl(control.name, model_.*control.member);
  // Keeps the bar drawn over the TotFiles frame that shares its place.
  widgets_.at("CurFiles")->raise();
  if (model_.Visible != isVisible()) {
    setVisible(model_.Visible);
    // Showing the window may be the first time its frame margins are known, so the window is
    // fitted and placed again.
    if (isVisible() && FitFrame()) Place();
  }
  // Each request moves the focus, also to the control that had it last.
  if (model_.FocusRequests != shownFocusRequests_) {
    shownFocusRequests_ = model_.FocusRequests;
    // The focus moves only when FocusRequests has changed since the last sync.
    if (QWidget* focus = Widget(model_.FocusedControl)) focus->setFocus();
  }
  syncing_ = false;
}

bool MainWinView::FitFrame() {
  // Without a native window, the margins are zero.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  // With margins of 4, 4, 30 and 4 pixels, the window is 568 × 434.
  const int width = TMainWin::ClientWidth + frame.left() + frame.right();
  const int height = TMainWin::ClientHeight + frame.top() + frame.bottom();
  // True only when the size changed; callers then call Place for the new position PlaceWindow
  // computed.
  if (width == model_.Width && height == model_.Height) return false;
  model_.Width = width;
  model_.Height = height;
  model_.PlaceWindow();
  return true;
}

void MainWinView::Place() {
  if (size() != QSize(TMainWin::ClientWidth, TMainWin::ClientHeight)) {
    // The client area is fixed at 560 × 400, so the user cannot resize it.
    setFixedSize(TMainWin::ClientWidth, TMainWin::ClientHeight);
  }
  // Only a new place from the logic moves the window: one the user dragged
  // stays where they put it. A top-level widget's position is its frame's.
  const QPoint place(model_.Left, model_.Top);
  // placed_ remembers the last position the model asked for.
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
    // Escape counts as the abort button only when it can be clicked. Otherwise the key is dropped,
    // so QDialog never rejects the dialog.
    if (abort->isVisible() && abort->isEnabled()) static_cast<QPushButton*>(abort)->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MainWinView::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  // If FormClose raises an error, mayClose stays false and the close is ignored.
  RunHandler([this, &mayClose] { mayClose = model_.FormClose(); });
  if (mayClose) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

void MainWinView::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // minimizing_ ignores the state changes this view causes itself while minimising or restoring
  // every window.
  if (event->type() != QEvent::WindowStateChange || minimizing_) return;
  if (isMinimized()) {
    model_.Minimized = true;
    RunHandler([this] { model_.FormResize(); });
    // FormResize has cleared model_.Minimized; the whole application is now minimised in its
    // place.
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
  // The wizard's own minimised state is cleared first, so the loop below minimises it together
  // with every other visible top-level window.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) window->setWindowState(window->windowState() | Qt::WindowMinimized);
  }
  minimizing_ = false;
}

}  // namespace nox
