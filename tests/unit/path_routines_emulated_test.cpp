// Path routines on what only the emulated machine can fake.
#include <gtest/gtest.h>

#include "engine/path_routines.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/test_computer_emulated.h"

namespace nox {
namespace {

TEST(PathRoutines, DriveKindOfAnEmptyDiskDrive) {
  test::TestComputer computer;
  EjectMedium(test::Emulated(computer).Dir(), 'A');
  EXPECT_EQ(DriveKind(computer.Files(), 0), kDriveRemovable);
}

}  // namespace
}  // namespace nox
