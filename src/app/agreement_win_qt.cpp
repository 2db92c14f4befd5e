/*
 * Builds the Qt widgets of the licence window and ties them to the TAgreementWin model. The
 * constructor places an icon, a bold heading, a read-only memo and two buttons at fixed pixel
 * positions in a 480 by 380 dialog. FormCreate runs the model's create handler, centres the window
 * and calls Sync, which copies the model's texts onto the widgets. Button clicks, Esc and close
 * events go back to the model, which either accepts or ends the program.
 */
#include "app/agreement_win_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "app/ansi_text_qt.h"
#include "app/dialog_frame_qt.h"
#include "app/mnemonics_qt.h"
#include "app/pictures_qt.h"
#include "platform/user_interface.h"

namespace nox {

namespace {

// The dialog's fixed size; every control position below is derived from it.
constexpr int kWidth = 480, kHeight = 380;

}  // namespace

AgreementWinView::AgreementWinView(TAgreementWin& model, UserInterface& ui)
    : QDialog(nullptr, kDialogFrame), model_(model), ui_(ui) {
  setObjectName("TAgreementWin");
  LoadPictures();
  setFixedSize(kWidth, kHeight);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setGeometry(12, 12, 32, 32);
  image->setPixmap(QPixmap(":/pictures/icon.png"));
  image->setScaledContents(true);

  attention_ = new QLabel(this);
  attention_->setObjectName("Attention_Lbl");
  QFont bold = attention_->font();
  bold.setPixelSize(19);
  bold.setBold(true);
  attention_->setFont(bold);
  QPalette black = attention_->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  attention_->setPalette(black);
  // The heading starts at x 56, right of the 32-pixel icon, and stops 12 pixels short of the right
  // edge: 480 - 68 = 412 wide.
  attention_->setGeometry(56, 16, kWidth - 68, 26);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo");
  memo_->setReadOnly(true);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The memo fills the space between the heading and the button row: 456 by 272 pixels.
  memo_->setGeometry(12, 54, kWidth - 24, kHeight - 108);

  agree_ = new QPushButton(this);
  agree_->setObjectName("AgreeBut");
  // Both buttons are 120 wide and sit 42 pixels above the bottom, either side of the centre with a
  // 20-pixel gap: Agree at x 110, Don't Agree at x 250.
  agree_->setGeometry(kWidth / 2 - 130, kHeight - 42, 120, 28);
  agree_->setDefault(true);
  dontAgree_ = new QPushButton(this);
  dontAgree_->setObjectName("DontAgreeBut");
  dontAgree_->setGeometry(kWidth / 2 + 10, kHeight - 42, 120, 28);
  // The default button keeps Enter whichever button has the focus.
  agree_->setAutoDefault(false);
  dontAgree_->setAutoDefault(false);

  connect(agree_, &QPushButton::clicked, this, [this] {
    model_.AgreeButClick();
    // The model records Ok first; accept then closes the dialog with an accepted result.
    accept();
  });
  connect(dontAgree_, &QPushButton::clicked, this, [this] { model_.DontAgreeButClick(ui_); });
  ClickMnemonicsAtOnce(*this);
}

void AgreementWinView::FormCreate() {
  model_.FormCreate();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
  Sync();
}

void AgreementWinView::Sync() {
  const QString caption = QtFromAnsi(model_.Caption);
  if (windowTitle() != caption) {
    setWindowTitle(caption);
    // The dialog size is applied again only when the title actually changes.
    FixDialogSize(*this, QSize(kWidth, kHeight));
  }
  attention_->setText(QtFromAnsi(model_.Attention_Lbl.text));
  QString memo = QtFromAnsi(model_.Memo.text);
  // The memo text is replaced only when it differs, so a repeated Sync leaves the shown document
  // as it is.
  if (memo_->toPlainText() != memo) memo_->setPlainText(memo);
  agree_->setText(QtFromAnsi(model_.AgreeBut.text));
  dontAgree_->setText(QtFromAnsi(model_.DontAgreeBut.text));
}

void AgreementWinView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc goes through the refuse button's click, so it ends the program exactly as that button
    // does.
    dontAgree_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void AgreementWinView::closeEvent(QCloseEvent* event) {
  model_.FormClose(ui_);
  // The event is ignored, so Qt never closes the dialog itself; FormClose has already ended the
  // program.
  event->ignore();
}

}  // namespace nox
