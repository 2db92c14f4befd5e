#include "platform/win32/dir_search.h"

#include <utility>

#include "platform/win32/last_error.h"

namespace nox::win32 {
namespace {

// The bits that keep an entry out of a search whose mask lacks them.
constexpr DWORD kSpecialBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

bool Matches(const WIN32_FIND_DATAA& data, std::uint32_t mask) {
  return (data.dwFileAttributes & kSpecialBits & ~mask) == 0;
}

FoundEntry EntryOf(const WIN32_FIND_DATAA& data) {
  FoundEntry entry;
  entry.name = data.cFileName;
  entry.shortName = data.cAlternateFileName;
  entry.attributes = data.dwFileAttributes;
  entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.time = FromFiletime(data.ftLastWriteTime);
  return entry;
}

}  // namespace

DirSearch::~DirSearch() { Close(); }

DirSearch::DirSearch(DirSearch&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)),
      mask_(other.mask_),
      current_(std::move(other.current_)) {}

DirSearch& DirSearch::operator=(DirSearch&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    mask_ = other.mask_;
    current_ = std::move(other.current_);
  }
  return *this;
}

Result<DirSearch> DirSearch::First(std::string_view pattern, std::uint32_t attributeMask) {
  DirSearch search;
  search.mask_ = attributeMask;
  WIN32_FIND_DATAA data;
  search.handle_ = FindFirstFileA(std::string(pattern).c_str(), &data);
  if (search.handle_ == INVALID_HANDLE_VALUE) return Failure<DirSearch>(LastError());
  const Win32Error error = search.Settle(data);
  // Entries there were, but none the mask lets through.
  if (error == kErrorNoMoreFiles) return Failure<DirSearch>(kErrorFileNotFound);
  if (error != kErrorSuccess) return Failure<DirSearch>(error);
  return Success(std::move(search));
}

Win32Error DirSearch::Next() {
  if (handle_ == INVALID_HANDLE_VALUE) return kErrorNoMoreFiles;
  WIN32_FIND_DATAA data;
  if (!FindNextFileA(handle_, &data)) return LastError();
  return Settle(data);
}

Win32Error DirSearch::Settle(WIN32_FIND_DATAA& data) {
  while (!Matches(data, mask_)) {
    if (!FindNextFileA(handle_, &data)) return LastError();
  }
  current_ = EntryOf(data);
  return kErrorSuccess;
}

void DirSearch::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) FindClose(std::exchange(handle_, INVALID_HANDLE_VALUE));
}

}  // namespace nox::win32
