/*
 * Keeps the one DDE conversation with Program Manager and sends it execute commands
 * asynchronously. OpenConversation must succeed before SendCommand sends anything. Connect stores
 * this object as the conversation's user handle, so the static Callback can route each
 * notification to OnNotification. The shared state is conv_, WaitingRequest and unanswered_:
 * SendCommand sets the flag and records each command by its transaction id, and a completion or
 * disconnect clears them.
 */
#include "integration/dde_conversation.h"

#include "platform/shell_execute.h"
#include "session/session.h"

namespace nox {
namespace {

constexpr const char* kService = "PROGMAN";
constexpr const char* kTopic = "";
// Results of a start by command line below this are errors.
constexpr unsigned kStarted = 32;

// The starter used when none is given: it starts the command line through the machine the session
// holds.
DdeConversation::ProgramStarter SystemStarter(Session& session) {
  return [&machine = session.machine](const std::string& commandLine, ShowMode showCommand) {
    return WinExec(machine, commandLine, showCommand);
  };
}

}  // namespace

DdeConversation::DdeConversation(Session& session, ProgramStarter starter, int connectTimeoutMs)
    : session_(session),
      starter_(starter ? std::move(starter) : SystemStarter(session)),
      client_(session.machine, session.ui, &DdeConversation::Callback, connectTimeoutMs) {}

bool DdeConversation::OpenConversation() {
  // A second open, while the first conversation lives, is refused rather than replacing it.
  if (conv_ != 0) return false;
  // The string handles are made once and reused. They are freed and reset to zero only when no
  // conversation could be opened, so the next call makes them again.
  if (service_ == 0) service_ = client_.CreateStringHandle(kService);
  if (topic_ == 0) topic_ = client_.CreateStringHandle(kTopic);

  conv_ = Connect();
  if (conv_ == 0) {
    // Program Manager is not running: start it and ask once more.
    const std::string commandLine = std::string(kService) + " " + kTopic;
    // Taken before the starter runs, so the journal names the first failure even when the start
    // also fails.
    std::string why = client_.LastError();
    const unsigned started = starter_(commandLine, ShowMode::MinNoActive);
    // Per kStarted, a result of 32 or more counts as started, and only then is the connection
    // tried once more.
    if (started >= kStarted) {
      conv_ = Connect();
      why = client_.LastError() + ", also after starting \"" + commandLine + "\"";
    } else {
      why += "; \"" + commandLine + "\" could not be started (error " + std::to_string(started) + ")";
    }
    // The user is told nothing; whoever reads the journal learns why.
    if (conv_ == 0) session_.journal.Event("dde", {{"error", why}});
  }
  if (conv_ == 0) {
    client_.FreeStringHandle(service_);
    client_.FreeStringHandle(topic_);
    service_ = topic_ = 0;
    return false;
  }
  const std::optional<DdeConvInfo> info = client_.QueryConvInfo(conv_);
  // The format stays text when the conversation information cannot be read or reports format 0.
  format_ = info && info->format != 0 ? info->format : kCfText;
  return true;
}

DdeConv DdeConversation::Connect() {
  const DdeConv conv = client_.Connect(service_, topic_, DdeContext{kCpWinAnsi});
  // Without this handle, Callback finds no object and every notification of the conversation is
  // ignored.
  if (conv != 0) client_.SetUserHandle(conv, this);
  return conv;
}

bool DdeConversation::SendCommand(const std::string& text, bool wait) {
  bool sent = false;
  // While a request sent with waiting is outstanding, every further command is dropped, including
  // those sent without waiting.
  if (conv_ != 0 && !WaitingRequest) {
    // The text with its terminating zero byte.
    const DdeData data =
        client_.CreateDataHandle(std::string_view(text.c_str(), text.size() + 1), format_);
    if (data != 0) {
      // The flag is set before the request goes out and cleared again when the transaction was not
      // accepted, so a refusal never leaves it set.
      if (wait) WaitingRequest = true;
      const DdeTransactionId id = client_.ClientTransaction(data, conv_, 0, DdeTransaction::Execute, kTimeoutAsync);
      sent = id != 0;
      // Kept by transaction id, so the reply can be journalled together with the command it
      // answers.
      if (sent) unanswered_[id] = text;
      if (!sent) WaitingRequest = false;
    }
  }
  // Journalled for every call, whether the command was sent or dropped.
  session_.journal.Event("dde", {{"command", text}, {"sent", sent}});
  return sent;
}

void DdeConversation::DeleteOldGroup() {
  // Sent without waiting, so it is dropped when a waited request is still outstanding.
  SendCommand("[DeleteGroup(\"Tu-Var for " + session_.OsName + "\")]", false);
}

void DdeConversation::Callback(const DdeNotification& notification) {
  // The user pointer is the one Connect set. Notifications that carry none are ignored.
  auto* self = static_cast<DdeConversation*>(notification.user);
  if (self != nullptr) self->OnNotification(notification);
}

void DdeConversation::OnNotification(const DdeNotification& notification) {
  switch (notification.kind) {
    case DdeNotificationKind::TransactionComplete: {
      // Cleared by any completion, even one whose transaction is not among the recorded commands.
      WaitingRequest = false;
      auto command = unanswered_.find(notification.transaction);
      if (command == unanswered_.end()) break;
      session_.journal.Event("ddeReply", {{"command", command->second}, {"acknowledged", notification.succeeded}});
      unanswered_.erase(command);
      break;
    }
    case DdeNotificationKind::Disconnect:
      // Only the disconnect of this object's own conversation forgets it and its unanswered
      // commands. Any disconnect clears WaitingRequest.
      if (notification.conv == conv_) {
        conv_ = 0;
        unanswered_.clear();
      }
      // No answer can come on a conversation that has ended.
      WaitingRequest = false;
      break;
  }
}

}  // namespace nox
