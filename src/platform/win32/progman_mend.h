#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nox::win32 {

// Shells that stand in for Program Manager (Wine's among them) know a group
// only by its name: a ShowGroup that names the group's file makes the
// AddItem commands after it fail. This follows the commands of one
// conversation and says how to mend such a refusal: ShowGroup again with the
// group's name, then the refused AddItem once more.
class ShowGroupMend {
 public:
  // Every command the setup program sends, in order.
  void Sent(std::string_view command);
  // A command the server refused: the ShowGroup to send before it is sent
  // once more, or nothing when the refusal is not one to mend. An empty text
  // means: send the command again without a ShowGroup (one was sent already).
  std::optional<std::string> Refused(std::string_view command);

 private:
  std::string group_;            // the name of the last CreateGroup
  std::string showGroup_;        // the last ShowGroup sent by the setup program
  bool mendedShowSent_ = false;  // the group's own ShowGroup went out since
};

// The name of a Program Manager command ("AddItem" of "[AddItem(...)]").
std::string CommandName(std::string_view command);
// The first argument of a command, without its quotes.
std::string FirstArgument(std::string_view command);
// The command with its first argument replaced by `argument` (quoted).
std::string WithFirstArgument(std::string_view command, std::string_view argument);

}  // namespace nox::win32
