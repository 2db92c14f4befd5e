/*
 * Builds a modal message box from a kind, caption, text and list of answers, and records which
 * answer ends it. The constructor lays out an optional standard icon beside the plain-text
 * message, then a centred row of push buttons kept in pushButtons_ in the same order as buttons_,
 * so ButtonFor maps an answer to its button by index. A click stores its answer and accepts;
 * finishing any other way leaves answer_ at Close.
 */
#include "app/message_dialog_qt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ansi_text_qt.h"
#include "app/dialog_frame_qt.h"
#include "app/mnemonics_qt.h"
#include "app/script.h"

namespace nox {

namespace {

struct ButtonLook {
  Button button;
  const char* caption;
};

// The captions of the standard message box buttons.
constexpr ButtonLook kButtonLooks[] = {
    {Button::Ok, "OK"},         {Button::Cancel, "Cancel"}, {Button::Abort, "&Abort"},
    {Button::Retry, "&Retry"},  {Button::Ignore, "&Ignore"}, {Button::Yes, "&Yes"},
    {Button::No, "&No"},
};

// Buttons missing from kButtonLooks fall back to ButtonName, so their caption is their object
// name, without a mnemonic.
const char* CaptionOf(Button button) {
  for (const ButtonLook& look : kButtonLooks) {
    if (look.button == button) return look.caption;
  }
  return ButtonName(button);
}

// The standard picture of each kind; a plain box has none.
bool IconOf(MessageKind kind, QStyle::StandardPixmap& icon) {
  switch (kind) {
    case MessageKind::Information: icon = QStyle::SP_MessageBoxInformation; return true;
    case MessageKind::Warning: icon = QStyle::SP_MessageBoxWarning; return true;
    case MessageKind::Error: icon = QStyle::SP_MessageBoxCritical; return true;
    case MessageKind::Confirmation: icon = QStyle::SP_MessageBoxQuestion; return true;
    case MessageKind::Plain: return false;
  }
  return false;
}

}  // namespace

MessageDialog::MessageDialog(MessageKind kind, const std::string& caption, const std::string& text,
                             const std::vector<Button>& buttons, QWidget* parent)
    : QDialog(parent, kDialogFrame), kind_(kind), text_(text), buttons_(buttons) {
  setObjectName("MessageBox");
  setWindowTitle(QtFromAnsi(caption));
  setModal(true);

  auto* body = new QHBoxLayout;
  QStyle::StandardPixmap standard;
  if (IconOf(kind, standard)) {
    auto* icon = new QLabel(this);
    icon->setObjectName("Icon");
    int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(standard, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    body->addWidget(icon);
  }
  auto* message = new QLabel(QtFromAnsi(text), this);
  message->setObjectName("Text");
  message->setTextFormat(Qt::PlainText);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  body->addWidget(message, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (Button button : buttons) {
    auto* push = new QPushButton(QString::fromLatin1(CaptionOf(button)), this);
    push->setObjectName(QString::fromLatin1(ButtonName(button)));
    // The answer is stored before accept() because accept emits finished, and whoever waits on
    // that signal reads Answer() at once.
    connect(push, &QPushButton::clicked, this, [this, button] {
      answer_ = button;
      accept();
    });
    pushButtons_.push_back(push);
    row->addWidget(push);
  }
  row->addStretch(1);
  // An empty button list gives a box with no default button, which can only be closed and so
  // answers Close.
  if (!pushButtons_.empty()) {
    pushButtons_.front()->setDefault(true);
    pushButtons_.front()->setFocus();
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(row);
  FixDialogSize(*this, layout->sizeHint());
  // Must come after every button is created: the filter is installed only on buttons that already
  // exist.
  ClickMnemonicsAtOnce(*this);
}

QPushButton* MessageDialog::ButtonFor(Button answer) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] == answer) return pushButtons_[i];
  }
  return nullptr;
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QDialog::keyPressEvent(event);
    return;
  }
  // Esc never reaches QDialog::keyPressEvent, so it never rejects; on a box with neither Cancel
  // nor a lone OK, such as Yes/No, Esc does nothing.
  if (QPushButton* cancel = ButtonFor(Button::Cancel)) {
    cancel->click();
  } else if (buttons_ == std::vector<Button>{Button::Ok}) {
    pushButtons_.front()->click();
  }
}

}  // namespace nox
