// Letter case and the order of names.
#include "common/Collation.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace kw::common {

namespace {

// A collator of the root locale at one strength, made once. Comparing with a collator that
// nobody changes any more is safe from any thread.
class Collator {
 public:
  explicit Collator(UCollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("", &status);
    if (U_FAILURE(status)) throw std::runtime_error("the Unicode collation is not available");
    ucol_setStrength(collator_, strength);
  }
  ~Collator() { ucol_close(collator_); }
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  int Compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                          b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
  }

  std::string Version() const {
    UVersionInfo version;
    ucol_getVersion(collator_, version);
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(version, text);
    return text;
  }

 private:
  UCollator* collator_ = nullptr;
};

const Collator& KeyCollator() {
  static const Collator collator(UCOL_SECONDARY);
  return collator;
}

const Collator& LetterCollator() {
  static const Collator collator(UCOL_PRIMARY);
  return collator;
}

// The fast path: every ASCII character is one collation element of the root order, and none
// differs from another at the second level, so texts of ASCII compare as the sequences of their
// characters' places in the collator's own order of the 128 characters. The places come from
// the collator itself; 0 marks a character the collator ignores (control characters), which
// takes the collator's path.
using Ranks = std::array<std::uint8_t, 128>;

const Ranks& AsciiRanks() {
  static const Ranks ranks = [] {
    const Collator& collator = KeyCollator();
    std::array<char, 128> chars{};
    std::iota(chars.begin(), chars.end(), char{0});
    auto one = [](const char& c) { return std::string_view(&c, 1); };
    std::stable_sort(chars.begin(), chars.end(), [&](const char& a, const char& b) {
      return collator.Compare(one(a), one(b)) < 0;
    });
    Ranks r{};
    std::uint8_t rank = 0;
    const char* previous = nullptr;
    for (const char& c : chars) {
      if (collator.Compare(one(c), {}) == 0) continue;  // ignored: rank 0
      if (previous == nullptr || collator.Compare(one(*previous), one(c)) != 0) ++rank;
      r[static_cast<unsigned char>(c)] = rank;
      previous = &c;
    }
    return r;
  }();
  return ranks;
}

std::string_view DropTrailingSpaces(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// The rank of an ASCII character the fast path can take, else 0.
inline unsigned FastRank(const Ranks& ranks, char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? ranks[u] : 0;
}

// True when every character of `text` from `from` on can take the fast path.
bool FastRest(const Ranks& ranks, std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (FastRank(ranks, text[i]) == 0) return false;
  }
  return true;
}

// The fast path of a change of case: when `text` is all ASCII, `out` is the text with its
// letters in capitals (or small letters) and true is returned; otherwise false.
bool AsciiCase(std::string_view text, bool upper, std::string& out) {
  const char from = upper ? 'a' : 'A';
  out.assign(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      out.clear();
      return false;
    }
    if (c >= from && c <= from + 25) c = static_cast<char>(c - from + (upper ? 'A' : 'a'));
  }
  return true;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string result;
  if (AsciiCase(text, true, result)) return result;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(result);
  return result;
}

int CompareText(std::string_view a, std::string_view b) {
  a = DropTrailingSpaces(a);
  b = DropTrailingSpaces(b);
  const Ranks& ranks = AsciiRanks();
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned ra = FastRank(ranks, a[i]);
    const unsigned rb = FastRank(ranks, b[i]);
    if (ra == 0 || rb == 0) return KeyCollator().Compare(a, b);
    if (ra != rb) {
      // A mark after either character would belong to it and could change its place.
      if ((i + 1 < a.size() && FastRank(ranks, a[i + 1]) == 0) ||
          (i + 1 < b.size() && FastRank(ranks, b[i + 1]) == 0)) {
        return KeyCollator().Compare(a, b);
      }
      return ra < rb ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  const std::string_view& longer = a.size() > b.size() ? a : b;
  if (!FastRest(ranks, longer, common)) return KeyCollator().Compare(a, b);
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  if (prefix.empty()) return true;
  const Ranks& ranks = AsciiRanks();
  if (FastRest(ranks, text, 0) && FastRest(ranks, prefix, 0)) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (ranks[static_cast<unsigned char>(text[i])] !=
          ranks[static_cast<unsigned char>(prefix[i])]) {
        return false;
      }
    }
    return true;
  }
  // Every start of the text, a character longer each time, against the prefix.
  const Collator& collator = LetterCollator();
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t end = 0; end < length;) {
    U8_FWD_1(s, end, length);
    if (collator.Compare(text.substr(0, static_cast<std::size_t>(end)), prefix) == 0) return true;
  }
  return false;
}

std::string KeyOrderMark() {
  return "root collation " + KeyCollator().Version() +
         ", secondary strength, trailing spaces ignored";
}

std::string FoldForSearch(std::string_view text) {
  std::string result;
  if (AsciiCase(text, false, result)) return result;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("the Unicode normalization is not available");
  icu::UnicodeString decomposed =
      nfd->normalize(icu::UnicodeString::fromUTF8(
                         icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                     status);
  if (U_FAILURE(status)) throw std::runtime_error("the Unicode normalization failed");
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length(); ++i) {
    const char16_t unit = decomposed.charAt(i);
    if (unit < 0x0300 || unit > 0x036F) bare.append(unit);
  }
  result.clear();
  bare.toLower(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

}  // namespace kw::common
