// The Program Manager conversation over DDEML with Wine's own shell (a copy
// of the prefix), and the mend for ShowGroup by the group's file name.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/dde_client.h"
#include "platform/win32/progman_mend.h"
#include "support/wine_test_env.h"

namespace nox::win32 {
namespace {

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
  byName.Sent(R"([ShowGroup("g",1)])");
  EXPECT_FALSE(byName.Refused(R"([AddItem("X.EXE","X")])")) << "a ShowGroup by the name leaves nothing to mend";
}

// Runs this thread's messages until `done` holds or ten seconds pass.
template <class Done>
bool PumpUntil(Done done) {
  const DWORD until = GetTickCount() + 10000;
  while (!done()) {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(until - now) <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return true;
}

std::string ProgramsFolder() {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
  return path;
}

TEST(Progman, EmptyTopicIsAnsweredThroughTheProgmanTopic) {
  DdeClient client([](const DdeNotification&) {});
  DdeString service = client.CreateStringHandle("PROGMAN");
  DdeString topic = client.CreateStringHandle("");
  DdeConv conv = client.Connect(service, topic, DdeContext{});
  ASSERT_NE(conv, nullptr) << "DDEML error 0x" << std::hex << client.LastError();
  const std::optional<DdeConvInfo> info = client.QueryConvInfo(conv);
  ASSERT_TRUE(info);
  EXPECT_EQ(lstrcmpiA(info->topic.c_str(), "PROGMAN"), 0) << info->topic;
  EXPECT_TRUE(client.Disconnect(conv));
  client.FreeStringHandle(service);
  client.FreeStringHandle(topic);
}

// The group as the installation sends it: asynchronous executes, one after
// the other without waiting, ShowGroup naming the group's file.
TEST(Progman, GroupIsMadeWithItsItemsAndEveryCommandAcknowledged) {
  std::map<DdeTransactionId, bool> outcomes;
  int userSeen = 0;
  DdeClient client([&](const DdeNotification& n) {
    if (n.kind != DdeNotificationKind::TransactionComplete) return;
    outcomes[n.transaction] = n.succeeded;
    userSeen += n.user == &outcomes ? 1 : 0;
  });
  DdeString service = client.CreateStringHandle("PROGMAN");
  DdeString topic = client.CreateStringHandle("");
  DdeConv conv = client.Connect(service, topic, DdeContext{});
  ASSERT_NE(conv, nullptr);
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
    DdeData data = client.CreateDataHandle(std::string_view(command.c_str(), command.size() + 1), kCfText);
    ASSERT_NE(data, nullptr);
    const DdeTransactionId id = client.ClientTransaction(data, conv, nullptr, DdeTransaction::Execute, kTimeoutAsync);
    ASSERT_NE(id, 0u) << command;
    ids.push_back(id);
  }
  ASSERT_TRUE(PumpUntil([&] { return outcomes.size() >= ids.size(); })) << outcomes.size() << " completions";
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(outcomes[ids[i]]) << commands[i];
  EXPECT_EQ(outcomes.size(), ids.size()) << "one completion per command; the mend's ShowGroup has none";
  EXPECT_EQ(userSeen, static_cast<int>(ids.size()));

  const std::string group = ProgramsFolder() + "\\NOXWALL for Windows 95";
  for (const char* item : {"NOXWALL.lnk", "Za-Zuzud.lnk", "Da-Vevar.lnk"}) {
    EXPECT_TRUE(test::FileExists(group + "\\" + item)) << group << "\\" << item;
  }
  client.Disconnect(conv);
  client.FreeStringHandle(service);
  client.FreeStringHandle(topic);
}

}  // namespace
}  // namespace nox::win32
