// The Program Manager conversation over DDEML with Wine's own shell (a copy
// of the prefix), and the mend for ShowGroup by the group's file name.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dde_client.h"
#include "platform/win32/progman_mend.h"
#include "platform/win32/win32_machine.h"
#include "support/message_loop_ui.h"
#include "support/wine_test_env.h"

namespace nox {
namespace {

using win32::CommandName;
using win32::FirstArgument;
using win32::ShowGroupMend;
using win32::WithFirstArgument;

// CommandName is the text between '[' and '('. FirstArgument is the first quoted argument without
// its quotes, keeping any commas and spaces inside, as in "Tu-Var, old". WithFirstArgument swaps
// only that argument and keeps the rest, including empty trailing arguments ",,". For example,
// [ShowGroup("TUVAR.GRP",1)] with "G, 1" becomes [ShowGroup("G, 1",1)].
TEST(ProgmanMend, CommandTextsAreTakenApartAndMended) {
  const struct {
    const char* command;
    const char* name;
    const char* first;
    const char* renamed;
  } cases[] = {
      {R"([ShowGroup("TUVAR.GRP",1)])", "ShowGroup", "TUVAR.GRP", R"([ShowGroup("G, 1",1)])"},
      {R"([CreateGroup("NOXWALL for Windows 95","TUVAR.GRP")])", "CreateGroup", "NOXWALL for Windows 95",
       R"([CreateGroup("G, 1","TUVAR.GRP")])"},
      {R"([AddItem("C:\A B\X.EXE","Help",,)])", "AddItem", R"(C:\A B\X.EXE)", R"([AddItem("G, 1","Help",,)])"},
      {R"([DeleteGroup("Tu-Var, old")])", "DeleteGroup", "Tu-Var, old", R"([DeleteGroup("G, 1")])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandName(c.command), c.name);
    EXPECT_EQ(FirstArgument(c.command), c.first);
    EXPECT_EQ(WithFirstArgument(c.command, "G, 1"), c.renamed);
  }
}

// Sent records the commands already sent. Refused of an AddItem gives a mend only after a
// CreateGroup followed by a ShowGroup naming something else, here the file TUVAR.GRP. The mend is
// a ShowGroup by the group's name. It is given once; later AddItems get an empty result.
TEST(ProgmanMend, OnlyAnAddItemAfterAShowGroupOfAnotherNameIsMendedAndItsShowGroupSentOnce) {
  ShowGroupMend mend;
  EXPECT_FALSE(mend.Refused(R"([AddItem("X.EXE","X")])")) << "no group yet";
  mend.Sent(R"([CreateGroup("NOXWALL for Windows NT","TUVAR.GRP")])");
  EXPECT_FALSE(mend.Refused(R"([AddItem("X.EXE","X")])")) << "no ShowGroup: nothing to mend";
  mend.Sent(R"([ShowGroup("TUVAR.GRP",1)])");
  EXPECT_FALSE(mend.Refused(R"([ShowGroup("TUVAR.GRP",1)])"));
  EXPECT_EQ(mend.Refused(R"([AddItem("X.EXE","X")])"), R"([ShowGroup("NOXWALL for Windows NT",1)])");
  EXPECT_EQ(mend.Refused(R"([AddItem("Y.EXE","Y")])"), "") << "the group is shown already: the item alone";

  ShowGroupMend byName;
  byName.Sent(R"([CreateGroup("G","G.GRP")])");
  // "g" matches the group "G" although the case differs, so no mend is owed.
  byName.Sent(R"([ShowGroup("g",1)])");
  EXPECT_FALSE(byName.Refused(R"([AddItem("X.EXE","X")])")) << "a ShowGroup by the name leaves nothing to mend";
}

// This is the Start menu's Programs folder for the current user. The shell makes each group as a
// folder under it, which the group test checks.
std::string ProgramsFolder() {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
  return path;
}

class Progman : public ::testing::Test {
 protected:
  Win32Machine machine;
  test::MessageLoopUi ui;
};

TEST_F(Progman, EmptyTopicIsAnsweredThroughTheProgmanTopic) {
  DdeClient client(machine, ui, [](const DdeNotification&) {});
  DdeString service = client.CreateStringHandle("PROGMAN");
  DdeString topic = client.CreateStringHandle("");
  // An empty topic connects, and QueryConvInfo reports the topic PROGMAN.
  DdeConv conv = client.Connect(service, topic, DdeContext{});
  ASSERT_NE(conv, 0u) << client.LastError();
  const std::optional<DdeConvInfo> info = client.QueryConvInfo(conv);
  ASSERT_TRUE(info);
  EXPECT_EQ(lstrcmpiA(info->topic.c_str(), "PROGMAN"), 0) << info->topic;
  EXPECT_TRUE(client.Disconnect(conv));
  client.FreeStringHandle(topic);

  DdeString none = client.CreateStringHandle("NOXNOSUCH");
  // An unknown service makes Connect return 0, and LastError names that service.
  EXPECT_EQ(client.Connect(none, client.CreateStringHandle(""), DdeContext{}), 0u);
  EXPECT_NE(client.LastError().find("no server of NOXNOSUCH"), std::string::npos) << client.LastError();
  client.FreeStringHandle(none);
  client.FreeStringHandle(service);
}

// The group as the installation sends it: asynchronous executes, one after
// the other without waiting, ShowGroup naming the group's file.
TEST_F(Progman, GroupIsMadeWithItsItemsAndEveryCommandAcknowledged) {
  // Results are kept by transaction id. userSeen counts completions that carry &outcomes as their
  // user handle, which shows that SetUserHandle reaches the callback.
  std::map<DdeTransactionId, bool> outcomes;
  int userSeen = 0;
  DdeClient client(machine, ui, [&](const DdeNotification& n) {
    if (n.kind != DdeNotificationKind::TransactionComplete) return;
    outcomes[n.transaction] = n.succeeded;
    userSeen += n.user == &outcomes ? 1 : 0;
  });
  DdeString service = client.CreateStringHandle("PROGMAN");
  DdeString topic = client.CreateStringHandle("");
  DdeConv conv = client.Connect(service, topic, DdeContext{});
  ASSERT_NE(conv, 0u) << client.LastError();
  ASSERT_TRUE(client.SetUserHandle(conv, &outcomes));

  const std::string bin = test::BinDir();
  const std::vector<std::string> commands = {
      R"([CreateGroup("NOXWALL for Windows 95","TUVAR.GRP")])",
      R"([ShowGroup("TUVAR.GRP",1)])",
      "[AddItem(\"" + bin + "\\TUVAR.EXE\",\"NOXWALL\")]",
      "[AddItem(\"" + bin + "\\ZAZUZUDW.EXE\",\"Za-Zuzud\",,)]",
      "[AddItem(\"" + bin + "\\DAVEVAR.EXE\",\"Da-Vevar\",,)]",
  };
  std::vector<DdeTransactionId> ids;
  for (const std::string& command : commands) {
    // The length is one more than the text so the terminating NUL is part of the data.
    DdeData data = client.CreateDataHandle(std::string_view(command.c_str(), command.size() + 1), kCfText);
    ASSERT_NE(data, 0u);
    // With kTimeoutAsync the call returns an id at once, without waiting for Program Manager's
    // answer.
    const DdeTransactionId id = client.ClientTransaction(data, conv, 0, DdeTransaction::Execute, kTimeoutAsync);
    ASSERT_NE(id, 0u) << command;
    ids.push_back(id);
  }
  // The callback runs only while ui lets events run, so nothing can be complete until RunUntil.
  EXPECT_TRUE(outcomes.empty()) << "completions come only while events are let run";
  ASSERT_TRUE(ui.RunUntil([&] { return outcomes.size() >= ids.size(); })) << outcomes.size() << " completions";
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(outcomes[ids[i]]) << commands[i];
  // The mend sends its own ShowGroup for the first AddItem, yet exactly one completion per listed
  // command arrives.
  EXPECT_EQ(outcomes.size(), ids.size()) << "one completion per command; the mend's ShowGroup has none";
  EXPECT_EQ(userSeen, static_cast<int>(ids.size()));

  const std::string group = ProgramsFolder() + "\\NOXWALL for Windows 95";
  // Each link is named by the AddItem's second argument plus ".lnk".
  for (const char* item : {"NOXWALL.lnk", "Za-Zuzud.lnk", "Da-Vevar.lnk"}) {
    EXPECT_TRUE(test::FileExists(group + "\\" + item)) << group << "\\" << item;
  }
  client.Disconnect(conv);
  client.FreeStringHandle(service);
  client.FreeStringHandle(topic);
}

}  // namespace
}  // namespace nox
