/*
 * Makes DOS 8.3 aliases for the long names of one directory. Names already in 8.3 form get no
 * alias, and their upper-case forms are reserved. The other names are visited in order of folded
 * name, with ties broken by raw name, so the result depends only on the set of names. Each takes a
 * stem of at most six cleaned base characters and three extension characters, and counts up a
 * per-stem number until the alias is not yet taken.
 */
#include "platform/emulated/files/short_names.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/ansi_string.h"

namespace nox {
namespace {

bool IsShortNameChar(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Upper case with the characters that 8.3 names cannot hold made '_';
// blanks and dots are left out.
std::string CleanPart(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (c == ' ' || c == '.') continue;
    out += IsShortNameChar(static_cast<unsigned char>(c)) ? c : '_';
  }
  return FoldCase(out);
}

struct Stem {
  std::string base;  // at most 6 characters
  std::string ext;   // at most 3 characters
};

Stem StemOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  std::string base = CleanPart(dot == std::string_view::npos ? name : name.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? std::string() : CleanPart(name.substr(dot + 1));
  // Example: ".profile" has an empty base, so its extension becomes the base, giving stem PROFIL
  // with no extension.
  if (base.empty()) std::swap(base, ext);
  if (base.empty()) base.push_back('_');
  base.resize(std::min<std::size_t>(base.size(), 6));
  ext.resize(std::min<std::size_t>(ext.size(), 3));
  return {std::move(base), std::move(ext)};
}

std::string Alias(const Stem& stem, int n) {
  const std::string number = std::to_string(n);
  // Base and number share seven characters. "longfilename.txt" gives LONGFI~1.TXT with N=1, and
  // LONGF~10.TXT with N=10.
  std::string out = stem.base.substr(0, 7 - std::min<std::size_t>(number.size(), 6));
  out += '~';
  out += number;
  if (!stem.ext.empty()) {
    out += '.';
    out += stem.ext;
  }
  return out;
}

}  // namespace

bool IsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // The first dot splits the name, so a second dot lands in ext and fails the character check.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!IsShortNameChar(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& names) {
  std::vector<std::string> aliases(names.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsShortName(names[i])) order.push_back(i);
  }
  if (order.empty()) return aliases;
  std::set<std::string> taken;
  std::vector<std::string> folded(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    folded[i] = FoldCase(names[i]);
    if (IsShortName(names[i])) taken.insert(folded[i]);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return folded[a] != folded[b] ? folded[a] < folded[b] : names[a] < names[b];
  });
  std::map<std::string, int> nextNumber;
  for (std::size_t i : order) {
    Stem stem = StemOf(names[i]);
    // Counting resumes per stem, so a clash with a name already taken only skips that number.
    int& n = nextNumber[stem.base + '.' + stem.ext];
    std::string alias;
    do {
      alias = Alias(stem, ++n);
    } while (taken.count(alias) > 0);
    taken.insert(alias);
    aliases[i] = alias;
  }
  return aliases;
}

std::string ShortFormOf(std::string_view name, std::string_view alias) {
  return alias.empty() ? FoldCase(name) : std::string(alias);
}

}  // namespace nox
