/*
 * Machine owns a registry, a file system and a system-information service, each built by a win32
 * factory in Impl's constructor, and hands out references to them; Win32Machine only builds that
 * Impl from its options.
 */
#include "platform/win32/win32_machine.h"

#include <utility>

#include "platform/win32/services.h"

namespace nox {

Machine::Impl::Impl(Win32MachineOptions givenOptions)
    : options(std::move(givenOptions)),
      registry(win32::MakeRegistry()),
      files(win32::MakeFileSystem()),
      system(win32::MakeSystemInfo()) {}

Machine::Machine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Machine::~Machine() = default;

FileSystem& Machine::Files() { return *impl_->files; }
Registry& Machine::Reg() { return *impl_->registry; }
SystemInfo& Machine::System() { return *impl_->system; }

Win32Machine::Win32Machine(Win32MachineOptions options)
    : Machine(std::make_unique<Impl>(std::move(options))) {}

}  // namespace nox
