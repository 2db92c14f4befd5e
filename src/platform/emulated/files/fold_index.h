#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string_view>
#include <vector>

namespace nox {

// Text that lives as long as its arena and never moves: the names of a
// hive's keys, stored in large chunks instead of one allocation each.
class TextArena {
 public:
  std::string_view Store(std::string_view text) {
    if (text.empty()) return {};
    if (chunks_.empty() || used_ + text.size() > chunkSize_) {
      chunkSize_ = std::max(kChunk, text.size());
      chunks_.push_back(std::make_unique<char[]>(chunkSize_));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkSize_ = 0;
  std::size_t used_ = 0;
};

// Folded key paths sort component by component: the separator ranks below
// every character, so a key comes before its subkeys and they before its
// next sibling, the order in which the hive writer lists keys.
inline bool FoldPathLess(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (std::uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {  // keys share long beginnings
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size();
  if (a[i] == '\\') return true;
  if (b[i] == '\\') return false;
  return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
}

// Numbers the folded paths of a hive's keys (0, 1, 2 ... in the order they
// are added) and finds them again. A hive file lists its keys in path
// order, so while it is read each key simply goes to the end of a sorted
// list; keys that come out of order go to a hash table.
class FoldIndex {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFF;

  void Reserve(std::size_t count) {
    keys_.reserve(count);
    sorted_.reserve(count);
    erased_.reserve(count);
  }

  // The key's text must outlive the index. Returns the key's number.
  std::uint32_t Add(std::string_view key) {
    auto id = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
    erased_.push_back(false);
    if (sorted_.empty() || FoldPathLess(keys_[sorted_.back()], key)) {
      sorted_.push_back(id);
    } else {
      others_.emplace(key, id);
    }
    return id;
  }

  std::string_view Key(std::uint32_t id) const { return keys_[id]; }

  std::uint32_t Find(std::string_view key) const {
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                               [&](std::uint32_t id, std::string_view k) { return FoldPathLess(keys_[id], k); });
    if (at != sorted_.end() && keys_[*at] == key && !erased_[*at]) return *at;
    auto other = others_.find(key);
    return other == others_.end() ? kMissing : other->second;
  }

  void Erase(std::uint32_t id) {
    erased_[id] = true;
    auto other = others_.find(keys_[id]);
    if (other != others_.end() && other->second == id) others_.erase(other);
  }

 private:
  std::vector<std::string_view> keys_;
  std::vector<std::uint32_t> sorted_;  // in path order; erased ones stay, marked
  std::vector<bool> erased_;
  std::unordered_map<std::string_view, std::uint32_t> others_;
};

}  // namespace nox
