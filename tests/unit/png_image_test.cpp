/*
 * Checks DecodePng and EncodePng. It decodes the program's shipped pictures to known sizes and
 * pixel hashes, round-trips a generated image, and makes sure truncated, foreign and empty input
 * is refused. Pixel buffers are compared through a 64-bit FNV-1a hash, so a mismatch shows only as
 * a differing hash and not as a byte position.
 */
#include "app/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

namespace nox {
namespace {

// This is 64-bit FNV-1a with its standard offset basis and prime. Each byte is XORed in and then
// multiplied, with the product wrapping modulo 2^64.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// The program's pictures are compressed with dynamic and fixed Huffman
// codes; their pixels are compared with what zlib and the PNG filters give.
TEST(PngImage, DecodesTheProgramsPictures) {
  struct Case {
    const char* file;
    int width, height;
    std::uint64_t pixels;
  };
  const Case cases[] = {
      {"icon.png", 32, 32, 0xe00829121efb21e5ull},
      {"setup.png", 64, 64, 0x465ebfbdd35473d5ull},
      {"syringe.png", 64, 64, 0x131e3907fa3cbb2bull},
      {"wizard.png", 150, 330, 0x12e4ae1c27154f1aull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // NOX_SOURCE_DIR is joined by literal concatenation, so it must be defined at build time as a
    // string literal.
    std::ifstream in(std::string(NOX_SOURCE_DIR "/resources/pictures/") + c.file, std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto image = DecodePng(bytes.str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(Fnv1a(image->pixels), c.pixels);
  }
}

TEST(PngImage, WrittenPicturesReadBackWithoutAlpha) {
  // Wider than one stored block holds, so that the stream has several.
  RgbaImage image{300, 80, {}};
  // Each pixel is four bytes in RGBA order. The index's low and high bytes give red and green, i*7
  // truncated to a byte gives blue, and alpha is always 17.
  for (int i = 0; i < image.width * image.height; ++i) {
    image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                             static_cast<std::uint8_t>(i * 7), 17});
  }
  auto back = DecodePng(EncodePng(image));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->pixels.size(), image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Every fourth byte, the alpha, must read back as 255 because the written file has no alpha.
    // The colour bytes must match exactly.
    ASSERT_EQ(back->pixels[i], i % 4 == 3 ? 255 : image.pixels[i]) << "byte " << i;
  }
}

TEST(PngImage, RefusesDamagedFiles) {
  RgbaImage image{4, 4, std::vector<std::uint8_t>(64, 9)};
  std::string good = EncodePng(image);
  // Half of a valid file, a GIF signature and an empty string must all give an empty result.
  EXPECT_FALSE(DecodePng(good.substr(0, good.size() / 2)));
  EXPECT_FALSE(DecodePng("GIF89a"));
  EXPECT_FALSE(DecodePng(""));
}

}  // namespace
}  // namespace nox
