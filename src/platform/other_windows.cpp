/*
 * Lets one program find a window that another program opened on the same machine, by its title,
 * and send it a message that the owner answers. Each window an OwnedWindow opens is two files in
 * the machine's run/windows directory: a Unix socket the owner listens on, and a .title file
 * holding the title. Both are named by an id that sorts by opening time. FindWindowByTitle reads
 * the title files newest first and probes each matching socket. SendMessageAndWait then connects
 * once per message, writes a fixed 20-byte request and waits for an 8-byte result, which the owner
 * sends through Receive and Received::Reply.
 */
#include "platform/other_windows.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/unix_socket_address.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// A request is a 4-byte message, an 8-byte wParam and an 8-byte lParam, copied in host byte order;
// Receive takes the same bytes apart in the same layout.
constexpr std::size_t kRequestSize = 4 + 8 + 8;

fs::path WindowsDir(const fs::path& machineDir) { return machineDir / "run" / "windows"; }

fs::path SocketFile(const fs::path& dir, const std::string& id) { return dir / (id + ".sock"); }
fs::path TitleFile(const fs::path& dir, const std::string& id) { return dir / (id + ".title"); }

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller so the destructor no longer closes it; Connect and the
  // OwnedWindow constructor call this only once every check has passed.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A connection to a window's owner; -1 when nobody listens there.
int Connect(const fs::path& dir, const std::string& id) {
  const UnixSocketAddress address(SocketFile(dir, id));
  // When no socket address can be made from the path, the window counts as unreachable, just as a
  // refused connect does.
  if (!address.ok()) return -1;
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return -1;
  if (::connect(socket.get(), address.Get(), address.Size()) != 0) return -1;
  return socket.release();
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a peer that has closed its end into a failed send rather than a SIGPIPE
    // that would end the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // A return of zero means the peer closed before every byte arrived; like any error other than
    // an interrupt, that fails the whole transfer.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadTitle(const fs::path& file) {
  // A missing or unreadable title file yields an empty string, because inserting the buffer of a
  // stream that failed to open adds nothing.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void RemoveEntry(const fs::path& dir, const std::string& id) {
  std::error_code ec;
  // Errors are ignored because either file may already be gone; the title goes first, so searches
  // stop finding the entry before its socket disappears.
  fs::remove(TitleFile(dir, id), ec);
  fs::remove(SocketFile(dir, id), ec);
}

// The ids of the windows on record, newest first.
std::vector<std::string> WindowIds(const fs::path& dir) {
  std::vector<std::string> ids;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".title") ids.push_back(path.stem().string());
  }
  // Ids begin with a zero-padded 20-digit time, so reverse text order puts the latest opened
  // first; a directory that cannot be read gives no ids.
  std::sort(ids.rbegin(), ids.rend());
  return ids;
}

// Ids sort by the time the window was opened; the process id and a count
// keep two windows opened at the same moment apart.
std::string NewWindowId() {
  static unsigned count = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  char id[64];
  // Example: 1700000000123456789 ns, pid 4242 and the third window give
  // "01700000000123456789-4242-3"; the padding keeps text order equal to time order.
  std::snprintf(id, sizeof id, "%020lld-%d-%u", ns, static_cast<int>(::getpid()), ++count);
  return id;
}

void MakePrivateDir(const fs::path& dir) {
  fs::create_directories(dir);
  // Replacing rather than adding permissions leaves only the owner able to read, write or enter
  // the directory, even if it already existed with wider ones.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
}

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

std::optional<OtherWindow> FindWindowByTitle(const Machine& machine, std::string_view title) {
  return FindWindowByTitle(machine.Dir(), title);
}

std::optional<OtherWindow> FindWindowByTitle(const fs::path& machineDir, std::string_view title) {
  const fs::path dir = WindowsDir(machineDir);
  // Only title files are compared until one matches; a matching entry whose socket refuses is
  // deleted, and the search goes on to the next older one.
  for (const std::string& id : WindowIds(dir)) {
    if (ReadTitle(TitleFile(dir, id)) != title) continue;
    // Only a living owner answers the door; a dead one's entry goes.
    Fd probe(Connect(dir, id));
    if (probe.get() < 0) {
      RemoveEntry(dir, id);
      continue;
    }
    // The probe closes here without sending anything; the owner's Receive sees a short request and
    // drops it.
    return OtherWindow{dir, id, std::string(title)};
  }
  return std::nullopt;
}

std::int64_t SendMessageAndWait(const OtherWindow& window, unsigned message, std::uint64_t wParam,
                                std::int64_t lParam) {
  // Each message uses its own connection; when none can be made the owner is gone, so its entry is
  // removed and 0 returned without writing.
  Fd connection(Connect(window.directory, window.id));
  if (connection.get() < 0) {
    RemoveEntry(window.directory, window.id);
    return 0;
  }
  char request[kRequestSize];
  const std::uint32_t message32 = message;
  std::memcpy(request, &message32, 4);
  std::memcpy(request + 4, &wParam, 8);
  std::memcpy(request + 12, &lParam, 8);
  if (!WriteAll(connection.get(), request, sizeof request)) return 0;
  std::int64_t result = 0;
  char reply[8];
  // If the owner closes before sending all 8 bytes, result stays 0.
  if (ReadAll(connection.get(), reply, sizeof reply)) std::memcpy(&result, reply, 8);
  return result;
}

OwnedWindow::Received::~Received() {
  if (connection_ >= 0) ::close(connection_);
}

OwnedWindow::Received::Received(Received&& other) noexcept
    : connection_(std::exchange(other.connection_, -1)), message_(other.message_) {}

OwnedWindow::Received& OwnedWindow::Received::operator=(Received&& other) noexcept {
  if (this != &other) {
    // Closes whatever this one held before taking over the other's, so a moved-from Received
    // closes nothing.
    if (connection_ >= 0) ::close(connection_);
    connection_ = std::exchange(other.connection_, -1);
    message_ = other.message_;
  }
  return *this;
}

void OwnedWindow::Received::Reply(std::int64_t result) {
  // A second Reply, or a Reply on a moved-from Received, does nothing; the sender's wait ends when
  // the connection closes, whether or not the write succeeded.
  if (connection_ < 0) return;
  char reply[8];
  std::memcpy(reply, &result, 8);
  WriteAll(connection_, reply, sizeof reply);
  ::close(std::exchange(connection_, -1));
}

OwnedWindow::OwnedWindow(const fs::path& machineDir, std::string title)
    : directory_(WindowsDir(machineDir)), id_(NewWindowId()), title_(std::move(title)) {
  // The run directory and the windows directory are both made owner-only before the socket is
  // created inside them.
  MakePrivateDir(directory_.parent_path());
  MakePrivateDir(directory_);
  const UnixSocketAddress address(SocketFile(directory_, id_));
  if (!address.ok()) {
    throw std::system_error(address.Error(), std::generic_category(), "cannot open " + directory_.string());
  }
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) ThrowErrno("cannot make a window socket");
  if (::bind(listener.get(), address.Get(), address.Size()) != 0) {
    ThrowErrno("cannot bind " + SocketFile(directory_, id_).string());
  }
  // After a successful bind the socket file exists, so a failed listen or chmod removes it before
  // throwing.
  if (::listen(listener.get(), 16) != 0 || ::chmod(SocketFile(directory_, id_).c_str(), 0600) != 0) {
    const int error = errno;
    RemoveEntry(directory_, id_);
    throw std::system_error(error, std::generic_category(), "cannot open window " + title_);
  }
  // The title goes last and whole: a window is found only once it listens.
  const fs::path temporary = directory_ / (id_ + ".new");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << title_;
    if (!out.flush()) {
      RemoveEntry(directory_, id_);
      throw std::system_error(EIO, std::generic_category(), "cannot write " + temporary.string());
    }
  }
  std::error_code ec;
  fs::rename(temporary, TitleFile(directory_, id_), ec);
  if (ec) {
    fs::remove(temporary, ec);
    RemoveEntry(directory_, id_);
    throw std::system_error(ec, "cannot record window " + title_);
  }
  // Until here any throw lets the Fd close the listener; only a fully recorded window keeps it.
  listener_ = listener.release();
}

OwnedWindow::~OwnedWindow() { Destroy(); }

void OwnedWindow::Destroy() {
  // The title goes before the socket closes, so searches stop finding the window before it stops
  // answering; a second call finds listener_ negative and does nothing.
  if (listener_ < 0) return;
  std::error_code ec;
  fs::remove(TitleFile(directory_, id_), ec);
  ::close(std::exchange(listener_, -1));
  fs::remove(SocketFile(directory_, id_), ec);
}

std::optional<OwnedWindow::Received> OwnedWindow::Receive() {
  // Blocks until a full request arrives; connections that send fewer than 20 bytes are closed and
  // skipped. Returns none once the listener is closed, or when accept fails for a reason other
  // than an interrupt or an aborted connection.
  while (listener_ >= 0) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return std::nullopt;
    }
    char request[kRequestSize];
    if (!ReadAll(connection, request, sizeof request)) {
      ::close(connection);  // a look that sends nothing: FindWindowByTitle
      continue;
    }
    Message message;
    std::uint32_t message32 = 0;
    std::memcpy(&message32, request, 4);
    std::memcpy(&message.wParam, request + 4, 8);
    std::memcpy(&message.lParam, request + 12, 8);
    message.message = message32;
    return Received(connection, message);
  }
  return std::nullopt;
}

}  // namespace nox
