#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/dde_client.h"
#include "platform/emulated/dde/dde_wire.h"
#include "platform/user_interface.h"

namespace nox {

// The emulated DDE client finds servers through the machine's service
// sockets (<machine>/run/dde/<SERVICE>.sock); the sockets of its
// conversations are watched by the user interface, which runs their
// notifications whenever the program lets events run.
struct DdeClient::Impl {
  // serviceDir: where the servers' sockets lie. connectTimeoutMs: how long a
  // connect waits for a server to answer.
  Impl(UserInterface& ui, std::filesystem::path serviceDir, Callback callback, int connectTimeoutMs);
  ~Impl();

  DdeString CreateStringHandle(std::string_view text);
  void FreeStringHandle(DdeString handle);
  DdeConv Connect(DdeString service, DdeString topic, const DdeContext& context);
  std::optional<DdeConvInfo> QueryConvInfo(DdeConv conv) const;
  bool SetUserHandle(DdeConv conv, void* user);
  bool Disconnect(DdeConv conv);
  DdeData CreateDataHandle(std::string_view bytes, std::uint32_t format);
  void FreeDataHandle(DdeData handle);
  DdeTransactionId ClientTransaction(DdeData data, DdeConv conv, DdeString item, DdeTransaction type,
                                     std::uint32_t timeout);

  struct Conversation {
    int fd = -1;
    DdeConvInfo info;
    dde::FrameReader reader;
  };
  struct Data {
    std::string bytes;
    std::uint32_t format = 0;
  };

  void OnReadable(DdeConv conv);
  // Forgets a conversation whose server has gone and tells the callback.
  void Lost(DdeConv conv);
  void Close(Conversation& conversation);
  std::string StringOf(DdeString handle) const;

  UserInterface& ui_;
  std::filesystem::path serviceDir_;
  Callback callback_;
  int connectTimeoutMs_;
  std::uint32_t nextHandle_ = 1;
  std::map<DdeString, std::string> strings_;
  std::map<DdeConv, Conversation> conversations_;
  std::map<DdeData, Data> data_;
  std::string lastError_;
};

// A client of the servers whose sockets lie in serviceDir.
inline DdeClient MakeDdeClient(UserInterface& ui, std::filesystem::path serviceDir, DdeClient::Callback callback,
                               int connectTimeoutMs = 3000) {
  return DdeClient(std::make_unique<DdeClient::Impl>(ui, std::move(serviceDir), std::move(callback),
                                                     connectTimeoutMs));
}

}  // namespace nox
