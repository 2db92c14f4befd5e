/*
 * Parses the text of Program Manager commands and keeps per-conversation state for ShowGroupMend.
 * Sent records the name from the last CreateGroup and the last ShowGroup command, and each resets
 * the flag. For a refused AddItem, Refused gives a ShowGroup naming the group at most once per
 * recorded ShowGroup, and an empty text after that. FirstArgument and WithFirstArgument share
 * FirstArgumentSpan, so reading and replacing act on the same span.
 */
#include "platform/win32/progman_mend.h"

namespace nox::win32 {
namespace {

// Compares ASCII letters without regard to case; every other byte must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Where the first argument lies: [start, end) of the text between the
// parentheses and the first comma outside quotes.
std::pair<std::size_t, std::size_t> FirstArgumentSpan(std::string_view command) {
  const std::size_t open = command.find('(');
  // With no parenthesis the span is empty at the end, so FirstArgument yields an empty text and
  // WithFirstArgument appends the quoted argument.
  if (open == std::string_view::npos) return {command.size(), command.size()};
  bool quoted = false;
  std::size_t at = open + 1;
  for (; at < command.size(); ++at) {
    const char c = command[at];
    if (c == '"') quoted = !quoted;
    // Commas and parentheses inside quotes belong to the argument; an argument that is never
    // closed runs to the end of the text.
    if (!quoted && (c == ',' || c == ')')) break;
  }
  return {open + 1, at};
}

}  // namespace

std::string CommandName(std::string_view command) {
  const std::size_t start = command.find_first_not_of("[ ");
  if (start == std::string_view::npos) return {};
  // For example, "[AddItem(x)]" gives start 1 and end 8, hence "AddItem".
  const std::size_t end = command.find_first_of("( ]", start);
  return std::string(command.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string FirstArgument(std::string_view command) {
  const auto [start, end] = FirstArgumentSpan(command);
  std::string_view argument = command.substr(start, end - start);
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
    argument = argument.substr(1, argument.size() - 2);
  }
  return std::string(argument);
}

std::string WithFirstArgument(std::string_view command, std::string_view argument) {
  const auto [start, end] = FirstArgumentSpan(command);
  return std::string(command.substr(0, start)) + "\"" + std::string(argument) + "\"" +
         std::string(command.substr(end));
}

void ShowGroupMend::Sent(std::string_view command) {
  const std::string name = CommandName(command);
  if (SameName(name, "CreateGroup")) {
    group_ = FirstArgument(command);
    showGroup_.clear();
    mendedShowSent_ = false;
  } else if (SameName(name, "ShowGroup")) {
    showGroup_ = command;
    mendedShowSent_ = false;
  }
}

std::optional<std::string> ShowGroupMend::Refused(std::string_view command) {
  if (!SameName(CommandName(command), "AddItem") || showGroup_.empty() || group_.empty()) return std::nullopt;
  // A ShowGroup that already named the group leaves nothing to mend.
  if (SameName(FirstArgument(showGroup_), group_)) return std::nullopt;
  if (mendedShowSent_) return std::string();
  mendedShowSent_ = true;
  return WithFirstArgument(showGroup_, group_);
}

}  // namespace nox::win32
