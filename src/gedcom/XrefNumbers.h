// Numbers for the cross-reference identifiers of a file, and the hash that finds identifiers by
// text without a copy: what the import's detail tables and the export look identifiers up with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kw::gedcom {

// A transparent hash, so that identifiers are looked up without a copy.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Numbers 0, 1, 2, ... for the cross-reference identifiers of a file, in the order first met.
// Identifiers of letters and a number ("I1234", "F12", "S7"), as nearly every file has, are
// found in an array per prefix by their number; any other in a hash table. A million
// identifiers take a few MiB, and a look-up is one step into an array.
class XrefNumbers {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // The identifier's number, given it when first met.
  std::uint32_t Of(std::string_view xref) { return Look(xref, true); }
  // The identifier's number, or kNone when it was never given one.
  std::uint32_t Find(std::string_view xref) const {
    return const_cast<XrefNumbers*>(this)->Look(xref, false);  // changes nothing without `add`
  }
  // How many identifiers have a number.
  std::uint32_t Count() const { return next_; }

 private:
  std::uint32_t Look(std::string_view xref, bool add) {
    const auto digits = xref.find_first_of("0123456789");
    if (digits != std::string_view::npos && digits <= 8 && xref.size() - digits <= 9 &&
        (xref[digits] != '0' || xref.size() - digits == 1) &&
        xref.find_first_not_of("0123456789", digits) == std::string_view::npos) {
      std::uint32_t number = 0;
      for (char c : xref.substr(digits)) number = number * 10 + static_cast<std::uint32_t>(c - '0');
      // A number far beyond those met so far goes to the hash table, so no array grows huge.
      std::vector<std::uint32_t>* slots =
          number < 2 * next_ + 65536 ? Slots(xref.substr(0, digits), add) : nullptr;
      if (slots != nullptr) {
        if (number >= slots->size()) {
          if (!add) return FindOther(xref);
          slots->resize(std::max<std::size_t>(number + 1, slots->size() * 2));
        }
        std::uint32_t& slot = (*slots)[number];
        if (slot == 0) {
          // Met before, while its number was still too far ahead for the array?
          const std::uint32_t other = others_.empty() ? kNone : FindOther(xref);
          if (!add) return other;
          slot = other != kNone ? other + 1 : ++next_;
        }
        return slot - 1;
      }
    }
    const std::uint32_t other = FindOther(xref);
    if (other != kNone || !add) return other;
    others_.emplace(std::string(xref), next_);
    return next_++;
  }

  std::uint32_t FindOther(std::string_view xref) const {
    auto found = others_.find(xref);
    return found == others_.end() ? kNone : found->second;
  }

  // The numbers of a prefix; null when a file has so many prefixes that the rest go to the
  // hash table, or when the prefix is new and `add` is false.
  std::vector<std::uint32_t>* Slots(std::string_view prefix, bool add) {
    for (auto& [text, slots] : prefixes_) {
      if (text == prefix) return &slots;
    }
    if (!add || prefixes_.size() == kMaxPrefixes) return nullptr;
    return &prefixes_.emplace_back(std::string(prefix), std::vector<std::uint32_t>()).second;
  }

  static constexpr std::size_t kMaxPrefixes = 32;

  std::uint32_t next_ = 0;
  // Each prefix's numbers: the identifier's number + 1, 0 where none was met.
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> prefixes_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> others_;
};

}  // namespace kw::gedcom
