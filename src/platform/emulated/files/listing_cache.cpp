/*
 * Keeps the sorted name lists of up to four host directories, each with the directory's device,
 * inode, modification time and change time at the moment it was listed. Store reuses the slot
 * already holding that directory, or takes the next slot in round-robin order, and drops listings
 * taken within 100 ms of the directory's last change. Peek answers from the kept names alone.
 * Unchanged stats the directory once and compares all four recorded values, and only then does a
 * Peek answer hold.
 */
#include "platform/emulated/files/listing_cache.h"

#include <algorithm>
#include <chrono>

#include "platform/ansi_string.h"

namespace nox {
namespace {

// Longer than the coarsest timestamp tick of the host's file systems.
constexpr std::int64_t kTickNs = 100'000'000;

// tv_sec is widened to 64 bits before the multiply so a 32-bit time_t cannot overflow it.
std::int64_t Ns(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool Same(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

void ListingCache::Store(const std::string& hostDir, const struct stat& st, Names&& names) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  // Example: a last change at 10.00 s and a store at 10.05 s give 50 ms, which is under the tick,
  // so nothing is kept.
  if (now - std::max(Ns(st.st_mtim), Ns(st.st_ctim)) < kTickNs) return;
  Listing* slot = nullptr;
  for (Listing& listing : listings_) {
    if (listing.hostDir == hostDir) slot = &listing;
  }
  if (slot == nullptr) {
    slot = &listings_[next_];
    next_ = (next_ + 1) % listings_.size();
  }
  slot->hostDir = hostDir;
  slot->device = st.st_dev;
  slot->inode = st.st_ino;
  slot->modified = st.st_mtim;
  slot->changed = st.st_ctim;
  slot->names = std::move(names);
}

const ListingCache::Listing* ListingCache::Find(const std::string& hostDir) const {
  for (const Listing& listing : listings_) {
    // A never-filled slot has an empty hostDir, so an empty key never matches one.
    if (!listing.hostDir.empty() && listing.hostDir == hostDir) return &listing;
  }
  return nullptr;
}

ListingCache::Answer ListingCache::Peek(const std::string& hostDir, std::string_view name,
                                        std::string& hostName) const {
  const Listing* listing = Find(hostDir);
  if (listing == nullptr) return Answer::Unknown;
  const std::string folded = FoldCase(name);
  // This relies on names being sorted by folded name; lower_bound yields the first entry not below
  // the key.
  auto it = std::lower_bound(listing->names.begin(), listing->names.end(), folded,
                             [](const auto& entry, const std::string& key) { return entry.first < key; });
  if (it == listing->names.end() || it->first != folded) return Answer::Missing;
  hostName = it->second;
  return Answer::Found;
}

bool ListingCache::Unchanged(const std::string& hostDir, const HostAnchor& anchor) const {
  const Listing* listing = Find(hostDir);
  struct stat st {};
  return listing != nullptr && anchor.Stat(hostDir, &st, true) == 0 && st.st_dev == listing->device &&
         st.st_ino == listing->inode && Same(st.st_mtim, listing->modified) && Same(st.st_ctim, listing->changed);
}

}  // namespace nox
