#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/services.h"

namespace nox {
namespace {

// The bits that keep an entry out of a search whose mask lacks them.
constexpr DWORD kSpecialBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

bool Matches(const WIN32_FIND_DATAA& data, std::uint32_t mask) {
  return (data.dwFileAttributes & kSpecialBits & ~mask) == 0;
}

FindData EntryOf(const WIN32_FIND_DATAA& data) {
  FindData entry;
  entry.name = data.cFileName;
  entry.shortName = data.cAlternateFileName;
  entry.attributes = data.dwFileAttributes & kAttrAnyFile;
  entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.time = win32::FromFiletime(data.ftLastWriteTime);
  return entry;
}

// Steps over the entries the mask leaves out, starting at the one just read.
Win32Error Settle(DirSearch::State& state, WIN32_FIND_DATAA& data) {
  while (!Matches(data, state.mask)) {
    if (!FindNextFileA(state.handle, &data)) return win32::LastError();
  }
  state.current = EntryOf(data);
  return kErrorSuccess;
}

// The directory part of a pattern, with its backslash ("C:\" of "C:\*.*").
std::string DirectoryOf(std::string_view pattern) {
  const std::size_t slash = pattern.find_last_of("\\:");
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

// A search for the volume label alone, as DOS answers it: the label of the
// drive whose root the pattern names, and nothing else. Windows' own search
// never lists the label.
Result<DirSearch::State> LabelSearch(std::string_view pattern) {
  char full[MAX_PATH] = "";
  const std::string dir = DirectoryOf(pattern);
  const DWORD length = GetFullPathNameA(dir.empty() ? "." : dir.c_str(), sizeof full, full, nullptr);
  if (length < 3 || length >= sizeof full || full[1] != ':' || length > 3) {
    return Failure<DirSearch::State>(kErrorFileNotFound);
  }
  char label[MAX_PATH + 1] = "";
  if (!GetVolumeInformationA(full, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) {
    return Failure<DirSearch::State>(win32::LastError());
  }
  if (label[0] == '\0') return Failure<DirSearch::State>(kErrorFileNotFound);
  DirSearch::State state;
  state.mask = kAttrVolumeLabel;
  state.current.name = label;
  state.current.attributes = kAttrVolumeLabel;
  return Success(std::move(state));
}

}  // namespace

Result<DirSearch> FileSystem::FindFirst(std::string_view pattern, std::uint32_t attributeMask) {
  auto state = std::make_unique<DirSearch::State>();
  if (attributeMask == kAttrVolumeLabel) {
    Result<DirSearch::State> label = LabelSearch(pattern);
    if (!label.ok()) return Failure<DirSearch>(label.error);
    *state = std::move(label.value);
    return Success(DirSearch(std::move(state)));
  }
  state->mask = attributeMask;
  WIN32_FIND_DATAA data;
  state->handle = FindFirstFileA(std::string(pattern).c_str(), &data);
  if (state->handle == INVALID_HANDLE_VALUE) return Failure<DirSearch>(win32::LastError());
  const Win32Error error = Settle(*state, data);
  DirSearch search(std::move(state));
  // Entries there were, but none that the mask lets through.
  if (error == kErrorNoMoreFiles) return Failure<DirSearch>(kErrorFileNotFound);
  if (error != kErrorSuccess) return Failure<DirSearch>(error);
  return Success(std::move(search));
}

DirSearch::DirSearch() = default;

DirSearch::DirSearch(std::unique_ptr<State> state) : state_(std::move(state)) {}

DirSearch::~DirSearch() { Close(); }

DirSearch::DirSearch(DirSearch&& other) noexcept : state_(std::move(other.state_)) {}

DirSearch& DirSearch::operator=(DirSearch&& other) noexcept {
  if (this != &other) {
    Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

const FindData& DirSearch::Current() const {
  static const FindData none;
  return state_ ? state_->current : none;
}

const std::string& DirSearch::CurrentName() const { return Current().name; }

bool DirSearch::CurrentIsDirectory() const { return (Current().attributes & kAttrDirectory) != 0; }

Win32Error DirSearch::Next() {
  if (!state_ || state_->handle == INVALID_HANDLE_VALUE) return kErrorNoMoreFiles;
  WIN32_FIND_DATAA data;
  if (!FindNextFileA(state_->handle, &data)) return win32::LastError();
  return Settle(*state_, data);
}

void DirSearch::Close() {
  if (state_ && state_->handle != INVALID_HANDLE_VALUE) FindClose(std::exchange(state_->handle, INVALID_HANDLE_VALUE));
}

}  // namespace nox
