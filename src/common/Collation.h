// Letter case and the order of names as Unicode gives them (the root locale of ICU, the order
// every language starts from).
//
// The order of text keys follows the general sort order of the classic database engines: letter
// case and trailing spaces do not count, and accents count only after all the letters, so
// "ÁLVAREZ" files under A before "ALVES", and "Bedard" and "Bédard" stand together. Texts made
// only of ASCII take a fast path that gives the same order as the collator.
#pragma once

#include <string>
#include <string_view>

namespace kw::common {

// The text in capitals by Unicode's rules: "Bédard" -> "BÉDARD", "Kozłowski" -> "KOZŁOWSKI",
// "straße" -> "STRASSE". Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.
std::string UpperCase(std::string_view text);

// Less than, equal to or greater than zero as `a` sorts before, with or after `b` in the order
// of text keys (see above). Texts equal in that order may still differ in their bytes.
int CompareText(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, where only the letters count (neither case nor
// accents): "Álvarez" begins with "alv". An empty prefix begins every text.
bool StartsWithText(std::string_view text, std::string_view prefix);

// Names the order CompareText gives, with the version of the collation data behind it: a tree
// whose indexes were built in another order is rebuilt when this differs from its mark.
std::string KeyOrderMark();

// The text as a search box compares it: decomposed (NFD), the combining accents U+0300 to U+036F
// dropped, then in small letters by Unicode's rules: "Ångström" -> "angstrom", "BÉDARD" ->
// "bedard". A letter that does not decompose keeps its own form in small letters ("Łukasz" ->
// "łukasz", "Straße" -> "straße"). The same steps a page script takes with
// normalize("NFD"), a replace of [\u0300-\u036f] and toLowerCase(), so both find the same
// keys. Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.
std::string FoldForSearch(std::string_view text);

}  // namespace kw::common
