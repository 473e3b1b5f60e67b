// The search box of the modern pages: the index files and the script.
#include "report/SearchIndex.h"

#include <algorithm>
#include <cstdint>

#include "common/Collation.h"
#include "common/Text.h"
#include "report/Phrasebook.h"
#include "report/SearchScript.h"

namespace kw::report {

namespace {

// Each letter's rows collect in strings of about this size, so large trees never regrow one huge
// string; a row longer than this gets a piece of its own.
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr char kOther = '_';

// The key must come from SearchKey (a to z or kOther); a to z map to 0 to 25 and kOther to 26, the
// last slot of letters_.
std::size_t LetterIndex(char key) {
  return key == kOther ? 26 : static_cast<std::size_t>(key - 'a');
}
char LetterOf(std::size_t index) { return index == 26 ? kOther : static_cast<char>('a' + index); }

// The length of the UTF-8 sequence at the start of `s` (2 to 4), or 0 when it is not one.
std::size_t Utf8Length(std::string_view s) {
  // `s` must not be empty; both callers check that a byte remains before calling.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  // The lead byte fixes the length; C0, C1 and F5 to FF are never leads, since they could only
  // start overlong or out-of-range sequences.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  // 0x7F >> length keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four. For
  // "é" (C3 A9), C3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms such as E0 80 80 (code 0, below 0x800), UTF-16 surrogates and codes above
  // U+10FFFF all count as invalid.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendEscape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// The body of the box's script, after the table of keys (KEYS) that opens it.
// Every line is written as it is (an empty line is dropped, which JavaScript does not mind).
constexpr std::string_view kScript = R"JS(  "use strict";
  var LIMIT = 50;
  var box = document.getElementById("kw-q");
  var list = document.getElementById("kw-hits");
  var script = document.currentScript;
  if (!box || !list || !script) return;
  // The data files lie beside this script and share its file prefix.
  var base = script.src.replace(/search\.js(?:[?#].*)?$/, "");
  var order = [];
  Object.keys(KEYS).sort().forEach(function (k) {
    if (KEYS[k] === 1) order.push(k); else order.push.apply(order, KEYS[k]);
  });
  function fold(s) {
    if (!/[^\x00-\x7f]/.test(s)) return s.toLowerCase();
    return s.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  }
  function keyLetter(c) {
    return c !== undefined && c.length === 1 && c >= "a" && c <= "z" ? c : "_";
  }
  // The data files a surname start is in, in the order of the index.
  function filesFor(start) {
    var chars = Array.from(start);
    var first = keyLetter(chars[0]);
    var entry = KEYS[first];
    if (entry === undefined) return [];
    if (entry === 1) return [first];
    if (chars.length < 2) return entry;
    var key = first + keyLetter(chars[1]);
    return entry.indexOf(key) >= 0 ? [key] : [];
  }
  var received = {};
  var files = {};
  window.kwSearchRows = function (key, rows) { received[key] = JSON.parse(rows); };
  // The rows of a data file as the search reads them; a surname is folded once for its rows, a
  // given name when a search first looks at it.
  function prepare(key, rows) {
    var ordinal = order.indexOf(key) * 10000000;
    var surname = "", folded = "";
    var out = new Array(rows.length);
    for (var i = 0; i < rows.length; ++i) {
      var r = rows[i];
      if (r[0] !== 0) { surname = r[0]; folded = fold(surname); }
      out[i] = { surname: surname, given: r[1], years: r[2], href: r[3], s: folded, g: null,
                 words: null, o: ordinal + i };
    }
    return out;
  }
  function load(key) {
    if (!files[key]) {
      files[key] = new Promise(function (resolve) {
        var tag = document.createElement("script");
        tag.src = base + "search-" + key + ".js";
        tag.onload = function () {
          resolve(prepare(key, received[key] || []));
          delete received[key];
        };
        tag.onerror = function () { resolve([]); };
        (document.head || document.documentElement).appendChild(tag);
      });
    }
    return files[key];
  }
  function givenMatches(row, start) {
    if (!start) return true;
    if (row.g === null) {
      row.g = fold(row.given);
      row.words = row.g.split(/[\s\-]+/);
    }
    return row.g.startsWith(start) || row.words.some(function (w) { return w.startsWith(start); });
  }
  // What the box holds, read as "surname, given" or "surname", or "surname given" when a
  // surname with a space in it does not match.
  function readQuery(text) {
    var q = fold(text).replace(/\s+/g, " ").trim();
    var comma = q.indexOf(",");
    if (comma >= 0) return [{ s: q.slice(0, comma).trim(), g: q.slice(comma + 1).trim() }];
    var tries = [{ s: q, g: "" }];
    var space = q.lastIndexOf(" ");
    if (space > 0) tries.push({ s: q.slice(0, space), g: q.slice(space + 1) });
    return tries;
  }
  async function find(text) {
    var hits = [];
    var seen = new Set();
    for (var t of readQuery(text)) {
      if (!t.s) continue;
      var found = 0;
      for (var key of filesFor(t.s)) {
        var rows = await load(key);
        for (var row of rows) {
          if (row.s.startsWith(t.s) && givenMatches(row, t.g) && !seen.has(row)) {
            seen.add(row);
            hits.push(row);
            ++found;
          }
        }
        if (found > LIMIT) break;
      }
    }
    hits.sort(function (a, b) { return a.o - b.o; });
    return hits;
  }
  function hrefOf(r) { return r.href; }
  function nameOf(r) {
    return r.surname && r.given ? r.surname + ", " + r.given : r.surname || r.given;
  }
)JS";

}  // namespace

// Counts characters, not bytes. A valid multibyte sequence is one character and maps to kOther. A
// position past the end is padded, so a folded "x" with two letters gives "x_" and an empty
// surname gives "__".
std::string SearchKey(std::string_view surname, int letters) {
  const std::string folded = common::FoldForSearch(common::Trim(surname));
  std::string key;
  std::size_t at = 0;
  for (int i = 0; i < letters; ++i) {
    if (at >= folded.size()) {
      key += kOther;
      continue;
    }
    const char c = folded[at];
    key += c >= 'a' && c <= 'z' ? c : kOther;
    const std::size_t length = Utf8Length(std::string_view(folded).substr(at));
    // A byte that starts no valid sequence is stepped over alone.
    at += length == 0 ? 1 : length;
  }
  return key;
}

std::string ScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Only these two need a backslash, because the literal is double-quoted.
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
        AppendEscape(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8Length(text.substr(i));
    if (length == 0) {
      AppendEscape(out, 0xFFFD);
      ++i;
      continue;
    }
    const std::string_view sequence = text.substr(i, length);
    // U+2028 and U+2029 (E2 80 A8 / A9) end a line in older JavaScript string literals, so they
    // are escaped; every other valid sequence is copied as raw UTF-8.
    if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
      AppendEscape(out, sequence.back() == '\xA8' ? 0x2028 : 0x2029);
    } else {
      out += sequence;
    }
    i += length;
  }
  out += '"';
  return out;
}

// Once a row sits in a single-quoted JavaScript string, the string's value is the JSON text again:
// \" is written as \\" and decodes back to \", which JSON.parse then reads as a quote.
std::string RowQuoted(std::string_view row) {
  std::string quoted;
  quoted.reserve(row.size() + 8);
  for (const char c : row) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

std::string SearchFileText(std::string_view text) {
  const std::string literal = ScriptString(text);
  // ScriptString always returns at least the two quotes, so dropping the first and last byte is in
  // range and leaves the escaped content alone.
  return RowQuoted(std::string_view(literal).substr(1, literal.size() - 2));
}

SearchIndex::SearchIndex(std::string prefix, std::size_t splitBytes)
    : prefix_(std::move(prefix)), splitBytes_(splitBytes) {}

void SearchIndex::Add(std::string_view surname, std::string_view given, std::string_view years,
                      std::string_view href) {
  // Trimming first keeps the key and the repeated-surname test from depending on surrounding
  // spaces.
  surname = common::Trim(surname);
  // key[0] picks the Letter that holds the row; key[1] is stored at the row's front so that Write
  // can split that letter by second letter.
  const std::string key = SearchKey(surname, 2);
  Letter& letter = letters_[LetterIndex(key[0])];
  std::string row;
  row += key[1];
  row += '[';
  // The 0 matches prepare() in the script, which reuses the previous row's surname. It is used
  // only after an earlier row of the same letter, and rows with the same surname share both key
  // letters, so after a split the row before is still in the same file. The comparison is exact,
  // so a change of case writes the surname in full.
  if (letter.rows > 0 && surname == letter.lastSurname) {
    row += '0';
  } else {
    row += ScriptString(surname);
    letter.lastSurname = surname;
  }
  // Given names and years are trimmed like the surname; the link is written as passed.
  for (std::string_view field : {common::Trim(given), common::Trim(years), href}) {
    row += ',';
    row += ScriptString(field);
  }
  row += ']';
  // The rows go into a single-quoted string that the page script hands to JSON.parse (much
  // quicker for a browser than the same rows as an array in the script).
  row = RowQuoted(row);
  row += '\n';
  // A row that would push the current piece past kPieceBytes starts a new one; the reserve never
  // goes below the row's own size.
  if (letter.pieces.empty() || letter.pieces.back().size() + row.size() > kPieceBytes) {
    letter.pieces.emplace_back().reserve(std::max(kPieceBytes, row.size()));
  }
  letter.pieces.back() += row;
  letter.bytes += row.size() + 2;  // less the key letter and the line end, plus ",\" and CR LF
  ++letter.rows;
  ++count_;
}

std::string SearchIndex::ScriptName() const { return prefix_ + "search.js"; }

// Writes the rows of `letter` whose second key letter is `second` (all of them when 0) as the
// data file of `key`.
void SearchIndex::WriteFile(PageSink& sink, const std::string& key, const Letter& letter,
                            char second, std::vector<std::string>& written) const {
  // With prefix "KW" and key "sa" the file is "KWsearch-sa.js", the name the script builds from
  // its base and key.
  const std::string name = prefix_ + "search-" + key + ".js";
  sink.Open(name, PageSink::Kind::PlainText);
  // One string over many lines: every line but the last ends in a backslash, which joins it
  // to the next.
  sink.WriteHTMLLine("kwSearchRows(\"" + key + "\",'[\\");
  // Each row is written once the next is known, so that the last has no comma after it.
  std::string_view pending;
  // Every stored row ends in '\n', so find always succeeds and remove_prefix stays within the
  // piece.
  for (const std::string& piece : letter.pieces) {
    std::string_view rest = piece;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      // A row whose second key letter differs belongs to another file of the same split letter.
      if (second != 0 && line[0] != second) continue;
      if (!pending.empty()) sink.WriteHTMLLine(std::string(pending) + ",\\");
      // The view points into `letter`'s pieces, which outlive the loop; substr(1) drops the key
      // letter.
      pending = line.substr(1);
    }
  }
  // With no rows at all the file would hold just "[\" and "]');", an empty array.
  if (!pending.empty()) sink.WriteHTMLLine(std::string(pending) + "\\");
  sink.WriteHTMLLine("]');");
  sink.Close();
  written.push_back(name);
}

std::vector<std::string> SearchIndex::Write(PageSink& sink) const {
  std::vector<std::string> written;
  std::string keys;  // the table of search.js: "b":1 for one file, "s":["sa","sc"] when split
  for (std::size_t i = 0; i < letters_.size(); ++i) {
    const Letter& letter = letters_[i];
    // A letter without rows gets no file and no entry in KEYS, so the script's filesFor returns
    // nothing for it.
    if (letter.rows == 0) continue;
    const std::string first(1, LetterOf(i));
    if (!keys.empty()) keys += ',';
    keys += '"' + first + "\":";
    // `bytes` approximates the written file size. At or below the split size, one file is written
    // for the letter and its KEYS entry is 1.
    if (letter.bytes <= splitBytes_) {
      WriteFile(sink, first, letter, 0, written);
      keys += '1';
      continue;
    }
    // Each row starts with its second key letter, and `at` jumps past each line end, so this marks
    // every second letter that occurs; only those files are written.
    std::array<bool, 27> present{};
    for (const std::string& piece : letter.pieces) {
      for (std::size_t at = 0; at < piece.size(); at = piece.find('\n', at) + 1) {
        present[LetterIndex(piece[at])] = true;
      }
    }
    keys += '[';
    bool any = false;
    // The split files are written and listed from a to z, then "_".
    for (std::size_t j = 0; j < present.size(); ++j) {
      if (!present[j]) continue;
      const std::string key = first + LetterOf(j);
      WriteFile(sink, key, letter, LetterOf(j), written);
      keys += (any ? ",\"" : "\"") + key + '"';
      any = true;
    }
    keys += ']';
  }
  // search.js is written after the data files. The function opened here wraps the whole script,
  // and kScript's early return needs that wrapper.
  sink.Open(ScriptName(), PageSink::Kind::PlainText);
  sink.WriteHTMLLine("// The search box of the pages: finds people by the start of their surname.");
  sink.WriteHTMLLine("(function () {");
  sink.WriteHTMLLine("  var KEYS = {" + keys + "};");
  const Phrasebook& words = Phrasebook::English();
  // The phrasebook texts go through ScriptString, so they stay valid literals whatever they
  // contain.
  sink.WriteHTMLLine("  var NONE = " + ScriptString(words.Text("search.none")) + ";");
  sink.WriteHTMLLine("  var MORE = " + ScriptString(words.Text("search.more")) + ";");
  WriteScriptLines(sink, kScript);
  WriteScriptLines(sink, kSearchListScript);
  sink.Close();
  // search.js is always the last name returned.
  written.push_back(ScriptName());
  return written;
}

std::vector<std::string> SearchBoxLines(std::string_view prefix, std::string_view root) {
  // The prefix is part of a file name: in the address every byte but the plain ones is
  // percent-encoded, which leaves nothing to escape in the attribute.
  std::string src;
  // Every byte outside the RFC 3986 unreserved set is percent-encoded in uppercase hex, so a
  // prefix "My Tree " gives "My%20Tree%20search.js". `root` is inserted unchanged.
  for (const char c : std::string(prefix) + "search.js") {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      src += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      src += '%';
      src += kHex[u >> 4];
      src += kHex[u & 0xF];
    }
  }
  const Phrasebook& words = Phrasebook::English();
  // The script looks up the ids kw-q and kw-hits, and it strips "search.js" from its own src to
  // find the data files, so the ids and this address must stay in step with kScript.
  return {
      R"(<form class="kw-search" role="search">)",
      R"(<label for="kw-q">)" + common::HtmlEscape(words.Text("search.label")) + "</label>",
      R"(<input type="search" id="kw-q" name="q" autocomplete="off" spellcheck="false" )"
      R"(placeholder=")" +
          common::HtmlEscape(words.Text("search.placeholder"), true) +
          R"(" aria-controls="kw-hits">)",
      R"(<ol id="kw-hits" class="kw-hits" aria-live="polite"></ol>)",
      "</form>",
      R"(<script src=")" + std::string(root) + src + R"(" defer></script>)",
  };
}

}  // namespace kw::report
