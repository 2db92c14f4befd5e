#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/ansi_string.h"
#include "platform/emulated/files/dos_attributes.h"
#include "platform/emulated/files/file_system_impl.h"
#include "platform/emulated/files/short_names.h"
#include "platform/emulated/files/wildcard.h"

namespace nox {

// The entries of one directory that match the pattern by name, taken when
// the search starts; their attributes, size and time are read as the
// search reaches them.
struct DirSearch::State {
  enum class Kind { Entry, Dot, Label };
  struct Candidate {
    Kind kind;
    std::string name;
    std::string shortName;
    std::string hostName;
    unsigned char type = DT_UNKNOWN;  // as the listing gave it
    FileTime time = 0;                // of the dot entries, known at the start

    // The host did not say it is no link.
    bool MaybeLink() const { return type == DT_LNK || type == DT_UNKNOWN; }
  };

  std::vector<Candidate> candidates;
  std::size_t next = 0;
  std::uint32_t mask = 0;
  std::string dirHost;  // the host directory listed
  std::string root;     // the host root of its drive or share
  std::string machine;  // the machine directory
  std::shared_ptr<PendingWriters> writers;
  FindData current;
  // The current entry (candidates[next - 1]) has its attributes, size and
  // time still to be read.
  bool detailsPending = false;

  Win32Error Advance();
  void ReadPendingDetails();
};

namespace {

constexpr std::uint32_t kFilteredBits = kAttrHidden | kAttrSystem | kAttrDirectory;

FileTime TimeOf(const struct stat& st) {
  return static_cast<FileTime>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The attributes, size and time of an entry that the host has stat'ed.
void FillDetails(FindData& data, const std::string& hostPath, const struct stat& st) {
  data.time = TimeOf(st);
  data.attributes = ReadDosAttributes(hostPath, st);
  if (S_ISREG(st.st_mode)) data.size = static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

Win32Error DirSearch::State::Advance() {
  detailsPending = false;
  // With every filtered kind let through, no entry needs its attributes
  // read to be passed or passed over.
  const bool filterFree = (mask & kFilteredBits) == kFilteredBits;
  while (next < candidates.size()) {
    // Each candidate is reached once: its names move into the result.
    Candidate& c = candidates[next++];
    FindData data;
    data.name = std::move(c.name);
    data.shortName = std::move(c.shortName);
    if (c.kind == Kind::Label || c.kind == Kind::Dot) {
      data.attributes = c.kind == Kind::Label ? kAttrVolumeLabel : kAttrDirectory;
      data.time = c.time;
      current = std::move(data);
      return kErrorSuccess;
    }
    if (filterFree && !c.MaybeLink()) {
      current = std::move(data);
      detailsPending = true;
      return kErrorSuccess;
    }
    const std::string hostPath = JoinHost(dirHost, c.hostName);
    struct stat st {};
    if (c.MaybeLink() && lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        !HostBounds{root, machine}.LinkAllowed(hostPath)) {
      continue;
    }
    if (stat(hostPath.c_str(), &st) != 0) continue;
    FillDetails(data, hostPath, st);
    if (data.attributes & kFilteredBits & ~mask) continue;
    current = std::move(data);
    return kErrorSuccess;
  }
  return kErrorNoMoreFiles;
}

void DirSearch::State::ReadPendingDetails() {
  detailsPending = false;
  const Candidate& entry = candidates[next - 1];
  const std::string hostPath = JoinHost(dirHost, entry.hostName);
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0) {
    // Gone since the listing was taken: reported as the listing saw it.
    current.attributes = entry.type == DT_DIR ? kAttrDirectory : kAttrArchive;
    return;
  }
  FillDetails(current, hostPath, st);
}

DirSearch::DirSearch() = default;
DirSearch::~DirSearch() = default;
DirSearch::DirSearch(DirSearch&& other) noexcept = default;
DirSearch& DirSearch::operator=(DirSearch&& other) noexcept = default;
DirSearch::DirSearch(std::unique_ptr<State> state) : state_(std::move(state)) {}

const FindData& DirSearch::Current() const {
  static const FindData kNone;
  if (!state_) return kNone;
  if (state_->detailsPending) state_->ReadPendingDetails();
  return state_->current;
}

const std::string& DirSearch::CurrentName() const {
  static const std::string kNone;
  return state_ ? state_->current.name : kNone;
}

bool DirSearch::CurrentIsDirectory() const {
  if (state_ && state_->detailsPending) return state_->candidates[state_->next - 1].type == DT_DIR;
  return (Current().attributes & kAttrDirectory) != 0;
}

Win32Error DirSearch::Next() {
  if (!state_) return kErrorInvalidHandle;
  state_->writers->FlushAll();
  return state_->Advance();
}

void DirSearch::Close() { state_.reset(); }

Result<DirSearch> FileSystem::FindFirst(std::string_view pattern, std::uint32_t attributeMask) {
  auto parsed = ParseDosPath(pattern, true);
  if (!parsed.ok()) return Failure<DirSearch>(parsed.error);
  if (parsed.value.parts.empty() || parsed.value.trailingSeparator) {
    return Failure<DirSearch>(kErrorFileNotFound);
  }
  const std::string namePattern = parsed.value.parts.back();
  parsed.value.parts.pop_back();
  const DosLocation where = Absolute(parsed.value, *impl_);
  // The directory is opened to be listed anyway: that checks it.
  auto dir = impl_->LocateAt(where, false);
  if (!dir.ok()) return Failure<DirSearch>(dir.error);
  if (!dir.value.IsDir()) return Failure<DirSearch>(kErrorPathNotFound);
  auto listing = ListHostDir(dir.value.host, &dir.value.st, impl_->Anchor());
  if (!listing.ok()) {
    dir = impl_->LocateAt(where);
    if (!dir.ok()) return Failure<DirSearch>(dir.error);
    if (!dir.value.IsDir()) return Failure<DirSearch>(kErrorPathNotFound);
    listing = ListHostDir(dir.value.host, &dir.value.st, impl_->Anchor());
    if (!listing.ok()) return Failure<DirSearch>(listing.error);
  }

  auto state = std::make_unique<DirSearch::State>();
  state->candidates.reserve(listing.value.size() + 3);
  state->mask = attributeMask;
  state->dirHost = dir.value.host;
  state->root = dir.value.root;
  state->machine = impl_->machineDir;
  state->writers = impl_->writers;
  using Kind = DirSearch::State::Kind;
  if (dir.value.IsRoot() && (attributeMask & kAttrVolumeLabel) && !dir.value.dos.IsUnc()) {
    std::string label = impl_->SettingsOf(dir.value.dos).label;
    if (!label.empty() && MatchesWildcard(namePattern, label)) {
      state->candidates.push_back({Kind::Label, label, "", "", DT_UNKNOWN, 0});
    }
  }
  // A search for the volume label alone lists nothing else, as on DOS.
  if (attributeMask != kAttrVolumeLabel) {
    if (!dir.value.IsRoot() && (attributeMask & kAttrDirectory)) {
      // Both dot entries carry the directory's own time, as on Windows.
      for (const char* dot : {".", ".."}) {
        if (!MatchesWildcard(namePattern, dot)) continue;
        state->candidates.push_back({Kind::Dot, dot, "", "", DT_DIR, TimeOf(dir.value.st)});
      }
    }
    std::vector<HostDirEntry>& entries = listing.value;
    std::vector<std::string> folded(entries.size());
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      folded[i] = FoldCase(entries[i].name);
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return folded[a] != folded[b] ? folded[a] < folded[b] : entries[a].hostName < entries[b].hostName;
    });
    ListingCache::Names listed;
    listed.reserve(entries.size());
    for (std::size_t i : order) listed.emplace_back(std::move(folded[i]), entries[i].hostName);
    impl_->listings.Store(dir.value.host, dir.value.st, std::move(listed));
    // Names that are 8.3 names already have no alias.
    std::vector<std::string> aliases;
    const bool allShort = std::all_of(entries.begin(), entries.end(),
                                      [](const HostDirEntry& e) { return IsShortName(e.name); });
    if (!allShort) {
      std::vector<std::string> names;
      names.reserve(entries.size());
      for (const HostDirEntry& e : entries) names.push_back(e.name);
      aliases = ShortNames(names);
    }
    for (std::size_t i : order) {
      HostDirEntry& e = entries[i];
      // The host's own files (Wine's .windows-label, ...) are no DOS files.
      if (IsHostDotFile(e.hostName)) continue;
      std::string alias = aliases.empty() ? std::string() : std::move(aliases[i]);
      if (!MatchesWildcard(namePattern, e.name) && (alias.empty() || !MatchesWildcard(namePattern, alias))) {
        continue;
      }
      state->candidates.push_back({Kind::Entry, std::move(e.name), std::move(alias), std::move(e.hostName), e.type, 0});
    }
  }
  if (state->Advance() != kErrorSuccess) return Failure<DirSearch>(kErrorFileNotFound);
  return Success(DirSearch(std::move(state)));
}

}  // namespace nox
