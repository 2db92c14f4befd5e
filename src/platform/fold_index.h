#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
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

// Numbers the folded paths of a hive's keys (0, 1, 2 ... in the order they
// are added) and finds them again: an open-addressing table of small slots,
// since tens of thousands of keys are added while a hive is read.
class FoldIndex {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFF;

  void Reserve(std::size_t count) {
    keys_.reserve(count);
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  // The key's text must outlive the index. Returns the key's number.
  std::uint32_t Add(std::string_view key) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash(std::max<std::size_t>(16, slots_.size() * 2));
    auto id = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
    std::uint32_t hash = Hash(key);
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i].id != kMissing && slots_[i].id != kErased) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].id == kMissing) ++used_;
    slots_[i] = Slot{id, hash};
    return id;
  }

  std::string_view Key(std::uint32_t id) const { return keys_[id]; }

  std::uint32_t Find(std::string_view key) const {
    std::size_t at = SlotOf(key);
    return at == kNoSlot ? kMissing : slots_[at].id;
  }

  void Erase(std::uint32_t id) {
    std::size_t at = SlotOf(keys_[id]);
    if (at != kNoSlot) slots_[at].id = kErased;  // keeps the probe chains of the others whole
  }

 private:
  static constexpr std::uint32_t kErased = 0xFFFFFFFE;
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  struct Slot {
    std::uint32_t id = kMissing;
    std::uint32_t hash = 0;
  };

  static std::uint32_t Hash(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
  }

  std::size_t SlotOf(std::string_view key) const {
    if (slots_.empty()) return kNoSlot;
    std::uint32_t hash = Hash(key);
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.id == kMissing) return kNoSlot;
      if (slot.id != kErased && slot.hash == hash && keys_[slot.id] == key) return i;
    }
  }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.id == kMissing || slot.id == kErased) continue;
      std::size_t i = slot.hash & (capacity - 1);
      while (slots_[i].id != kMissing) i = (i + 1) & (capacity - 1);
      slots_[i] = slot;
      ++used_;
    }
  }

  std::vector<std::string_view> keys_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // slots in use or erased
};

}  // namespace nox
