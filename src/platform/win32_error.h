#pragma once

#include <cstdint>
#include <utility>

namespace nox {

// The error codes that Windows reports from its file, drive and registry
// services. Callers test them by number, so the values are the system's own.
using Win32Error = std::uint32_t;

inline constexpr Win32Error kErrorSuccess = 0;
inline constexpr Win32Error kErrorFileNotFound = 2;
inline constexpr Win32Error kErrorPathNotFound = 3;
inline constexpr Win32Error kErrorTooManyOpenFiles = 4;
inline constexpr Win32Error kErrorAccessDenied = 5;
inline constexpr Win32Error kErrorInvalidHandle = 6;
inline constexpr Win32Error kErrorInvalidDrive = 15;
inline constexpr Win32Error kErrorCurrentDirectory = 16;
inline constexpr Win32Error kErrorNotSameDevice = 17;
inline constexpr Win32Error kErrorNoMoreFiles = 18;
inline constexpr Win32Error kErrorWriteProtect = 19;
inline constexpr Win32Error kErrorNotReady = 21;
inline constexpr Win32Error kErrorCrc = 23;
inline constexpr Win32Error kErrorReadFault = 30;
inline constexpr Win32Error kErrorSharingViolation = 32;
inline constexpr Win32Error kErrorHandleEof = 38;
inline constexpr Win32Error kErrorBadNetPath = 53;
inline constexpr Win32Error kErrorFileExists = 80;
inline constexpr Win32Error kErrorInvalidParameter = 87;
inline constexpr Win32Error kErrorDiskFull = 112;
inline constexpr Win32Error kErrorInvalidName = 123;
inline constexpr Win32Error kErrorDirNotEmpty = 145;
inline constexpr Win32Error kErrorAlreadyExists = 183;
inline constexpr Win32Error kErrorFilenameTooLong = 206;
inline constexpr Win32Error kErrorDirectory = 267;  // the name is not a directory

// A value or the error that prevented it. File services never throw: every
// result is one of these, tested where it occurs.
template <class T>
struct Result {
  T value{};
  Win32Error error = kErrorSuccess;

  bool ok() const { return error == kErrorSuccess; }
};

// Drops an error on purpose: the step goes on whatever the system answered.
// Every call the behaviour leaves unchecked goes through here, so that a
// dropped code is never an oversight.
inline void IgnoreError(Win32Error) {}
template <class T>
void IgnoreError(const Result<T>&) {}

template <class T>
Result<T> Success(T value) {
  return Result<T>{std::move(value), kErrorSuccess};
}

template <class T>
Result<T> Failure(Win32Error error) {
  return Result<T>{T{}, error};
}

}  // namespace nox
