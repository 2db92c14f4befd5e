/*
 * Tests DosFile handles from the emulated file view. Create and Open return a result holding the
 * handle, and Read, Write, Seek, Size, Time, SetTime and Close report Win32 errors. Data written
 * through one handle reaches the host file under drive_c and is seen by other handles and by
 * directory searches while the writer is still open. A moved-from handle acts closed. FlushWrites
 * hands held data to the host, so a process that exits without closing loses nothing.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/machine_files.h"

namespace nox {
namespace {

class DosFileTest : public ::testing::Test, public test::MachineFiles {};

TEST_F(DosFileTest, ReadsAndWritesInBlocks) {
  auto file = files.Create("C:\\DATA.BIN");
  ASSERT_TRUE(file.ok());
  std::string block(4096, 'a');
  ASSERT_EQ(file.value.Write(block.data(), block.size()), kErrorSuccess);
  block.assign(4096, 'b');
  ASSERT_EQ(file.value.Write(block.data(), block.size()), kErrorSuccess);
  ASSERT_EQ(file.value.Seek(4094), kErrorSuccess);
  // These four bytes span the block boundary at offsets 4094 to 4097, and the size stays 8192.
  ASSERT_EQ(file.value.Write("XYZW", 4), kErrorSuccess);
  EXPECT_EQ(file.value.Size().value, 8192u);
  ASSERT_EQ(file.value.Seek(4092), kErrorSuccess);
  char buffer[4096];
  ASSERT_EQ(file.value.Read(buffer, 8).value, 8u);
  // Reading 8 bytes from offset 4092 gives two 'a', the four written bytes, and two 'b'.
  EXPECT_EQ(std::string(buffer, 8), "aaXYZWbb");
  ASSERT_EQ(file.value.Close(), kErrorSuccess);

  // 8192 bytes: two full reads and one of nothing.
  auto in = files.Open("C:\\data.bin", OpenMode::Read);
  ASSERT_TRUE(in.ok());
  // The lower-case name opens the file written as DATA.BIN.
  EXPECT_EQ(in.value.Read(buffer, sizeof buffer).value, 4096u);
  EXPECT_EQ(in.value.Read(buffer, sizeof buffer).value, 4096u);
  EXPECT_EQ(in.value.Read(buffer, sizeof buffer).value, 0u);

  // WriteDos replaces the whole content, so the file shrinks to five bytes.
  ASSERT_EQ(WriteDos("C:\\DATA.BIN", "short"), kErrorSuccess);
  EXPECT_EQ(machine.Read("drive_c/DATA.BIN"), "short");
}

TEST_F(DosFileTest, TimesComeFromAndGoToTheHost) {
  ASSERT_EQ(WriteDos("C:\\SRC.TXT", "x"), kErrorSuccess);
  const FileTime stamp = 820454400LL * 1'000'000'000 + 123456789;  // 1996-01-01
  auto file = files.Open("C:\\SRC.TXT", OpenMode::ReadWrite);
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(file.value.SetTime(stamp), kErrorSuccess);
  ASSERT_EQ(file.value.Close(), kErrorSuccess);
  auto again = files.Open("C:\\SRC.TXT", OpenMode::Read);
  EXPECT_EQ(again.value.Time().value, stamp);
  // A directory search reports the same time as the handle.
  EXPECT_EQ(files.FindFirst("C:\\SRC.TXT", 0).value.Current().time, stamp);
}

TEST_F(DosFileTest, HandlesRefuseWhatTheirModeForbids) {
  ASSERT_EQ(WriteDos("C:\\F.TXT", "abc"), kErrorSuccess);
  char buffer[4];
  auto reader = files.Open("C:\\F.TXT", OpenMode::Read);
  EXPECT_EQ(reader.value.Write("x", 1), kErrorAccessDenied);
  // A read-only handle refuses both data writes and time changes.
  EXPECT_EQ(reader.value.SetTime(0), kErrorAccessDenied);
  auto writer = files.Open("C:\\F.TXT", OpenMode::Write);
  EXPECT_EQ(writer.value.Read(buffer, 1).error, kErrorAccessDenied);
  EXPECT_EQ(writer.value.Write("Z", 1), kErrorSuccess);

  // Moving the handle leaves the source closed, so it reports an invalid handle.
  DosFile moved = std::move(writer.value);
  EXPECT_FALSE(writer.value.IsOpen());
  EXPECT_EQ(writer.value.Write("x", 1), kErrorInvalidHandle);
  EXPECT_EQ(moved.Close(), kErrorSuccess);
  // A second Close on the same handle reports an invalid handle.
  EXPECT_EQ(moved.Close(), kErrorInvalidHandle);
  EXPECT_EQ(moved.Size().error, kErrorInvalidHandle);
  // Opening for writing does not truncate, so "Z" overwrites only the first byte.
  EXPECT_EQ(machine.Read("drive_c/F.TXT"), "Zbc");
  EXPECT_EQ(files.Open("C:\\NONE.TXT", OpenMode::Read).error, kErrorFileNotFound);
}

TEST_F(DosFileTest, WritesOfAnOpenFileAreSeenAndKept) {
  auto file = files.Create("C:\\OPEN.TXT");
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(file.value.Write("abc", 3), kErrorSuccess);
  // The data is readable before the writer is closed.
  EXPECT_EQ(ReadDos("C:\\OPEN.TXT").value, "abc");
  auto reader = files.Open("C:\\OPEN.TXT", OpenMode::Read);
  ASSERT_TRUE(reader.ok());
  ASSERT_EQ(file.value.Write("def", 3), kErrorSuccess);
  char buffer[8];
  // The reader opened after "abc", yet it gets all 6 bytes, including the "def" written later.
  EXPECT_EQ(reader.value.Read(buffer, sizeof buffer).value, 6u);
  ASSERT_EQ(file.value.Write("g", 1), kErrorSuccess);
  // A search sees the size of 7 while the writer is still open.
  EXPECT_EQ(files.FindFirst("C:\\OPEN.TXT", 0).value.Current().size, 7u);

  // A reader sees what another handle wrote over the part it has not read
  // yet, or cut off.
  ASSERT_EQ(WriteDos("C:\\BIG.BIN", std::string(20000, 'o')), kErrorSuccess);
  auto big = files.Open("C:\\BIG.BIN", OpenMode::Read);
  ASSERT_TRUE(big.ok());
  ASSERT_EQ(big.value.Read(buffer, 4).value, 4u);
  auto writer = files.Open("C:\\BIG.BIN", OpenMode::ReadWrite);
  ASSERT_TRUE(writer.ok());
  ASSERT_EQ(writer.value.Seek(4), kErrorSuccess);
  ASSERT_EQ(writer.value.Write("new", 3), kErrorSuccess);
  ASSERT_EQ(big.value.Read(buffer, 4).value, 4u);
  // The reader is at offset 4, so it reads the 3 new bytes and one original 'o'.
  EXPECT_EQ(std::string(buffer, 4), "newo");
  ASSERT_TRUE(files.Create("C:\\BIG.BIN").ok());
  // Create truncates the file to zero, so the reader at offset 8 gets nothing.
  EXPECT_EQ(big.value.Read(buffer, 4).value, 0u);

  // A program that ends without closing its files loses nothing once it
  // has handed over what they hold.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto kept = files.Create("C:\\EXIT.TXT");
    IgnoreError(kept.value.Write("kept", 4));
    files.FlushWrites();
    // _Exit skips destructors and atexit handlers, so only FlushWrites can have put the data on
    // the host.
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(machine.Read("drive_c/EXIT.TXT"), "kept");
}

}  // namespace
}  // namespace nox
