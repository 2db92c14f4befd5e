/*
 * Decodes and encodes PNG files without an outside library. DecodePng walks the chunks, gathers
 * the header fields, palette, transparency and concatenated image data, inflates that data with
 * the small deflate decoder here (BitReader, Huffman, InflateBlock), undoes each row's filter with
 * Unfilter and widens every pixel to RGBA. EncodePng writes unfiltered RGB rows in stored deflate
 * blocks with an Adler-32 trailer, wrapped in chunks built by AppendChunk. Each decoding failure
 * returns nullopt, never a partial picture.
 */
#include "app/png_image.h"

#include <array>
#include <cstring>

namespace nox {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t ReadBig32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Built once on first use; each entry is the CRC-32 step for one byte value, so Crc32 handles a
// byte with one lookup and a shift.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = CrcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// --- Inflate (RFC 1951) -----------------------------------------------

class BitReader {
 public:
  // Deflate packs bits from the least significant bit of each byte; Bits returns them with the
  // first bit read as bit 0 of the value.
  explicit BitReader(std::string_view data) : data_(data) {}
  // -1 past the end.
  int Bits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ >= data_.size()) return -1;
      int bit = (static_cast<unsigned char>(data_[pos_]) >> bit_) & 1;
      value |= bit << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return value;
  }
  // Stored blocks begin on a byte boundary, so a partly read byte is dropped.
  void AlignToByte() {
    if (bit_ != 0) {
      bit_ = 0;
      ++pos_;
    }
  }
  bool Bytes(std::size_t count, std::string& out) {
    if (pos_ + count > data_.size()) return false;
    out.append(data_.substr(pos_, count));
    pos_ += count;
    return true;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  int bit_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
  std::array<std::uint16_t, 16> counts{};
  std::vector<std::uint16_t> symbols;

  // Counts codes per length, zeroes the count for length 0 so unused symbols get no code, then
  // orders symbols by length and, within a length, by symbol number. Lengths {2,1,3,3} for symbols
  // 0-3 give counts 1,1,2 for lengths 1-3, offsets 0,1,2 and symbols 1,0,2,3. Build always returns
  // true.
  bool Build(const std::uint8_t* lengths, int n) {
    counts.fill(0);
    for (int i = 0; i < n; ++i) ++counts[lengths[i]];
    counts[0] = 0;
    std::array<std::uint16_t, 16> offsets{};
    for (int len = 1; len < 16; ++len) offsets[len] = offsets[len - 1] + counts[len - 1];
    symbols.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      if (lengths[i] != 0) symbols[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
    return true;
  }

  // Reads one bit at a time, most significant code bit first, tracking the first code of each
  // length; a code below first+count at its length is found. With the lengths above, bits 1,0 pass
  // length 1 (code 1, first 0) and match at length 2 (code 2, first 2) as symbols[1+0], symbol 0.
  // Returns -1 at the end of input or when no length up to 15 matches.
  int Decode(BitReader& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      int bit = in.Bits(1);
      if (bit < 0) return -1;
      code |= bit;
      int count = counts[len];
      if (code - count < first) return symbols[static_cast<std::size_t>(index + (code - first))];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }
};

constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                       33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Symbols below 256 are literal bytes, 256 ends the block and 257-285 start a copy from earlier
// output. Symbol 265, for example, is index 8: base 11 plus one extra bit, a length of 11 or 12.
bool InflateBlock(BitReader& in, const Huffman& lit, const Huffman& dist, std::string& out) {
  for (;;) {
    int symbol = lit.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 256) {
      out.push_back(static_cast<char>(symbol));
      continue;
    }
    if (symbol == 256) return true;
    symbol -= 257;
    if (symbol >= 29) return false;
    int extra = in.Bits(kLengthExtra[symbol]);
    if (extra < 0) return false;
    std::size_t length = kLengthBase[symbol] + static_cast<std::size_t>(extra);
    int d = dist.Decode(in);
    if (d < 0 || d >= 30) return false;
    int dextra = in.Bits(kDistExtra[d]);
    if (dextra < 0) return false;
    std::size_t distance = kDistBase[d] + static_cast<std::size_t>(dextra);
    // out holds every earlier block, so a distance may reach back across blocks but never before
    // the first output byte.
    if (distance > out.size()) return false;
    std::size_t from = out.size() - distance;
    // Copied byte by byte by index, so overlaps work and growth of out does not matter: distance
    // 1, length 4 repeats the last byte four times.
    for (std::size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
  }
}

// The fixed code lengths of block type 1: literals 0-143 take eight bits, 144-255 nine, 256-279
// seven, 280-287 eight, and every distance five.
bool FixedCodes(Huffman& lit, Huffman& dist) {
  std::uint8_t lengths[288];
  for (int i = 0; i < 144; ++i) lengths[i] = 8;
  for (int i = 144; i < 256; ++i) lengths[i] = 9;
  for (int i = 256; i < 280; ++i) lengths[i] = 7;
  for (int i = 280; i < 288; ++i) lengths[i] = 8;
  lit.Build(lengths, 288);
  std::uint8_t distLengths[30];
  std::memset(distLengths, 5, sizeof distLengths);
  return dist.Build(distLengths, 30);
}

bool DynamicCodes(BitReader& in, Huffman& lit, Huffman& dist) {
  int hlit = in.Bits(5), hdist = in.Bits(5), hclen = in.Bits(4);
  if (hlit < 0 || hdist < 0 || hclen < 0) return false;
  hlit += 257;
  hdist += 1;
  hclen += 4;
  // The code-length code's lengths arrive in this fixed order, so a small hclen leaves out the
  // trailing ones, which stay zero.
  static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::uint8_t codeLengths[19] = {};
  for (int i = 0; i < hclen; ++i) {
    int v = in.Bits(3);
    if (v < 0) return false;
    codeLengths[kOrder[i]] = static_cast<std::uint8_t>(v);
  }
  Huffman lengthCode;
  lengthCode.Build(codeLengths, 19);
  // Literal/length and distance lengths are read as one run of up to 288 + 32 entries, so a repeat
  // may cross from one into the other; they are split when the codes are built.
  std::uint8_t lengths[320] = {};
  int n = 0;
  while (n < hlit + hdist) {
    int symbol = lengthCode.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[n++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    int repeat = 0;
    std::uint8_t value = 0;
    // 16 repeats the previous length 3-6 times; 17 and 18 repeat zero 3-10 and 11-138 times.
    if (symbol == 16) {
      if (n == 0) return false;
      value = lengths[n - 1];
      repeat = 3 + in.Bits(2);
    } else if (symbol == 17) {
      repeat = 3 + in.Bits(3);
    } else {
      repeat = 11 + in.Bits(7);
    }
    if (repeat < 3 || n + repeat > hlit + hdist) return false;
    while (repeat-- > 0) lengths[n++] = value;
  }
  lit.Build(lengths, hlit);
  return dist.Build(lengths + hlit, hdist);
}

// A zlib stream (RFC 1950) holding deflate blocks.
std::optional<std::string> Inflate(std::string_view zlib) {
  // Skips the two-byte zlib header after checking that its low nibble names compression method 8,
  // deflate.
  if (zlib.size() < 2 || (static_cast<unsigned char>(zlib[0]) & 0x0F) != 8) return std::nullopt;
  BitReader in(zlib.substr(2));
  std::string out;
  for (;;) {
    int last = in.Bits(1);
    int type = in.Bits(2);
    if (last < 0 || type < 0) return std::nullopt;
    // Stored block: LEN, then NLEN as its ones' complement, both little-endian after aligning to a
    // byte.
    if (type == 0) {
      in.AlignToByte();
      int len = in.Bits(16), nlen = in.Bits(16);
      if (len < 0 || nlen < 0 || (len ^ 0xFFFF) != nlen) return std::nullopt;
      if (!in.Bytes(static_cast<std::size_t>(len), out)) return std::nullopt;
    } else if (type == 1 || type == 2) {
      Huffman lit, dist;
      if (type == 1 ? !FixedCodes(lit, dist) : !DynamicCodes(in, lit, dist)) return std::nullopt;
      if (!InflateBlock(in, lit, dist, out)) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (last == 1) return out;
  }
}

// --- PNG rows ----------------------------------------------------------

int Paeth(int a, int b, int c) {
  // Predicts from the left (a), above (b) and upper-left (c) bytes, choosing the one nearest
  // a+b-c, with ties going to a, then b; a=10, b=20, c=15 gives p=15 and distances 5, 5, 0, so c.
  int p = a + b - c;
  int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool Unfilter(std::string& raw, std::size_t stride, int height, int bpp) {
  // Each row is one filter byte plus stride bytes; bytes after the last row are ignored.
  if (raw.size() < (stride + 1) * static_cast<std::size_t>(height)) return false;
  std::vector<std::uint8_t> prev(stride, 0);
  std::string rows;
  rows.reserve(stride * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<std::uint8_t*>(&raw[static_cast<std::size_t>(y) * (stride + 1)]);
    int filter = line[0];
    std::uint8_t* cur = line + 1;
    for (std::size_t x = 0; x < stride; ++x) {
      // bpp is bytes per pixel, since every accepted depth is 8 bits; bytes left of the first
      // pixel and the row above the first row count as 0.
      int a = x >= static_cast<std::size_t>(bpp) ? cur[x - bpp] : 0;
      int b = prev[x];
      int c = x >= static_cast<std::size_t>(bpp) ? prev[x - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 0: break;
        case 1: add = a; break;
        case 2: add = b; break;
        case 3: add = (a + b) / 2; break;
        case 4: add = Paeth(a, b, c); break;
        default: return false;
      }
      // Adds modulo 256 in place, so later bytes of this row see already decoded left neighbours
      // through a.
      cur[x] = static_cast<std::uint8_t>(cur[x] + add);
    }
    std::memcpy(prev.data(), cur, stride);
    rows.append(reinterpret_cast<const char*>(cur), stride);
  }
  raw = std::move(rows);
  return true;
}

void AppendBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The CRC covers the type and data but not the length.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBig32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body.append(data);
  out.append(body);
  AppendBig32(out, Crc32(body));
}

}  // namespace

std::optional<RgbaImage> DecodePng(std::string_view file) {
  if (file.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  std::size_t pos = kSignature.size();
  RgbaImage image;
  int depth = 0, colour = 0;
  std::string palette, transparency, compressed;
  // Each chunk carries 12 bytes besides its data: length, type and CRC. Unknown chunk types are
  // passed over.
  while (pos + 12 <= file.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + pos);
    std::uint32_t length = ReadBig32(p);
    // Compared by subtraction, which cannot wrap because the loop guarantees pos+12 <= size,
    // instead of adding length to pos.
    if (length > file.size() - pos - 12) return std::nullopt;
    std::string_view type = file.substr(pos + 4, 4);
    std::string_view data = file.substr(pos + 8, length);
    pos += 12 + length;
    if (type == "IHDR" && length >= 13) {
      const auto* h = reinterpret_cast<const unsigned char*>(data.data());
      image.width = static_cast<int>(ReadBig32(h));
      image.height = static_cast<int>(ReadBig32(h + 4));
      depth = h[8];
      colour = h[9];
      if (h[12] != 0) return std::nullopt;  // interlaced
    } else if (type == "PLTE") {
      palette = data;
    } else if (type == "tRNS") {
      transparency = data;
    } else if (type == "IDAT") {
      compressed.append(data);
    } else if (type == "IEND") {
      break;
    }
  }
  // Channels per colour type 0-6, with 0 for types that do not exist. A file without IHDR leaves
  // depth 0 and is rejected here.
  static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  if (depth != 8 || colour < 0 || colour > 6 || kChannels[colour] == 0) return std::nullopt;
  if (image.width <= 0 || image.height <= 0 || image.width > 8192 || image.height > 8192) return std::nullopt;
  const int channels = kChannels[colour];
  auto raw = Inflate(compressed);
  if (!raw) return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
  if (!Unfilter(*raw, stride, image.height, channels)) return std::nullopt;

  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  image.pixels.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(raw->data()) + i * static_cast<std::size_t>(channels);
    std::uint8_t* d = &image.pixels[i * 4];
    switch (colour) {
      case 0: d[0] = d[1] = d[2] = s[0]; d[3] = 255; break;
      case 2: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255; break;
      case 3: {
        std::size_t index = s[0];
        // A palette index past the PLTE entries fails the whole decode; a tRNS shorter than the
        // palette leaves later entries opaque.
        if (index * 3 + 2 >= palette.size()) return std::nullopt;
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(palette[index * 3 + static_cast<std::size_t>(k)]);
        d[3] = index < transparency.size() ? static_cast<std::uint8_t>(transparency[index]) : 255;
        break;
      }
      case 4: d[0] = d[1] = d[2] = s[0]; d[3] = s[1]; break;
      case 6: std::memcpy(d, s, 4); break;
    }
  }
  return image;
}

std::string EncodePng(const RgbaImage& image) {
  std::string out(kSignature);
  std::string header;
  AppendBig32(header, static_cast<std::uint32_t>(image.width));
  AppendBig32(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced
  AppendChunk(out, "IHDR", header);

  // Each row: filter type 0, then the pixels.
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back('\0');
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
      raw.append(reinterpret_cast<const char*>(p), 3);
    }
  }
  // A zlib stream of stored blocks of at most 65535 bytes.
  std::string zlib("\x78\x01", 2);
  std::size_t pos = 0;
  // The do/while writes at least one final block even for an empty image; 100000 raw bytes become
  // blocks of 65535 and 34465.
  do {
    std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    bool last = pos + n == raw.size();
    // Header byte 1 sets BFINAL with block type 0, and the rest of that byte is padding, so LEN
    // and NLEN, little-endian, start on a byte.
    zlib.push_back(last ? '\x01' : '\x00');
    zlib.push_back(static_cast<char>(n & 0xFF));
    zlib.push_back(static_cast<char>(n >> 8));
    zlib.push_back(static_cast<char>(~n & 0xFF));
    zlib.push_back(static_cast<char>((~n >> 8) & 0xFF));
    zlib.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, appended big-endian to end the zlib stream.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  AppendBig32(zlib, (b << 16) | a);
  AppendChunk(out, "IDAT", zlib);
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace nox
