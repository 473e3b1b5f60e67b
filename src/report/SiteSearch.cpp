// The family web site's search.
#include "report/SiteSearch.h"

#include <fstream>
#include <random>
#include <set>
#include <system_error>

#include "report/SearchIndex.h"
#include "report/SearchScript.h"

namespace kw::report {

namespace {

// Each key's waiting rows go to its spill file once they pass 16384 bytes, so memory per key stays
// near that size however many people share the key.
constexpr std::size_t kFlushBytes = 16 * 1024;

// Digits, punctuation and every byte of a multibyte UTF-8 character become '_', as keyLetter does
// in the page script, so C++ and the browser compute the same key for a word.
char KeyLetter(char c) { return c >= 'a' && c <= 'z' ? c : '_'; }

// The key of a folded word: its first two characters as key letters.
std::string WordKey(std::string_view word) {
  // Needs a non-empty word, which SearchWords always gives. Example: "ørn" begins with the bytes
  // 0xC3 0xB8, so the first key letter is '_', the continuation byte is skipped, and 'r' follows,
  // giving "_r".
  std::string key(1, KeyLetter(word[0]));
  // The second character starts after the first's UTF-8 bytes.
  std::size_t next = 1;
  while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
  // A one-character word "a" gets the key "a_". The script answers a single typed letter by
  // loading every key that starts with it, so "a_" is among them.
  key += next < word.size() ? KeyLetter(word[next]) : '_';
  return key;
}

// The body of the function that Write opens. It uses KEYS, NONE and MORE, declared just before it,
// and kSearchListScript follows it in the same scope. Its fold and keysFor must agree with
// FoldForSearch and WordKey, or rows are filed under keys the browser never asks for.
constexpr std::string_view kScript = R"JS(  "use strict";
  var LIMIT = 50;
  var box = document.getElementById("kw-q");
  var list = document.getElementById("kw-hits");
  var script = document.currentScript;
  if (!box || !list || !script) return;
  // The data files and the pages' addresses are relative to the folder of this script.
  var base = script.src.replace(/search\.js(?:[?#].*)?$/, "");
  var site = script.src.replace(/[^\/]*$/, "");
  function fold(s) {
    return s.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  }
  function keyLetter(c) { return c !== undefined && c >= "a" && c <= "z" ? c : "_"; }
  function keysFor(word) {
    var chars = Array.from(word);
    var first = keyLetter(chars[0]);
    if (chars.length > 1) {
      var key = first + keyLetter(chars[1]);
      return KEYS.indexOf(key) >= 0 ? [key] : [];
    }
    return KEYS.filter(function (k) { return k[0] === first; });
  }
  var received = {};
  var files = {};
  window.kwSiteRows = function (key, rows) { received[key] = JSON.parse(rows); };
  function load(key) {
    if (!files[key]) {
      files[key] = new Promise(function (resolve) {
        var tag = document.createElement("script");
        tag.src = base + "search-" + key + ".js";
        tag.onload = function () {
          var rows = (received[key] || []).map(function (r) {
            return { name: r[0], years: r[1], href: r[2], words: r[3].split(" ") };
          });
          delete received[key];
          resolve(rows);
        };
        tag.onerror = function () { resolve([]); };
        (document.head || document.documentElement).appendChild(tag);
      });
    }
    return files[key];
  }
  async function find(text) {
    var words = fold(text).split(/[^\p{L}\p{N}]+/u).filter(function (w) { return w; });
    if (words.length === 0) return null;
    var longest = words.reduce(function (a, b) { return b.length > a.length ? b : a; });
    var hits = [];
    var seen = new Set();
    for (var key of keysFor(longest)) {
      var rows = await load(key);
      for (var row of rows) {
        if (seen.has(row.href)) continue;
        var all = words.every(function (w) {
          return row.words.some(function (x) { return x.startsWith(w); });
        });
        if (all) { seen.add(row.href); hits.push(row); }
      }
    }
    hits.sort(function (a, b) { return a.name.localeCompare(b.name); });
    return hits;
  }
  function hrefOf(r) { return site + r.href; }
  function nameOf(r) { return r.name; }
)JS";

}  // namespace

// The check for duplicates scans the whole of `words`, including words from earlier calls. Calling
// this once per name of a person therefore leaves each word once across all their names:
// "jean-paul" then "jean" gives "jean", "paul".
void SearchWords(std::string_view folded, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < folded.size()) {
    // Bytes from 0x80 up count as letters, so a multibyte UTF-8 character is never split between
    // words.
    auto inWord = [&](std::size_t at) {
      const auto c = static_cast<unsigned char>(folded[at]);
      return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    while (i < folded.size() && !inWord(i)) ++i;
    std::size_t start = i;
    while (i < folded.size() && inWord(i)) ++i;
    if (i > start) {
      std::string word(folded.substr(start, i - start));
      bool known = false;
      for (const std::string& w : words) known = known || w == word;
      if (!known) words.push_back(std::move(word));
    }
  }
}

// Tries up to 100 random folder names. create_directory reports false when the name already
// exists, so a clash with another run's folder just draws again.
SiteSearch::SiteSearch(std::string prefix) : prefix_(std::move(prefix)) {
  std::random_device random;
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    spill_ =
        std::filesystem::temp_directory_path(ec) / ("kinweaver-search-" + std::to_string(random()));
    if (std::filesystem::create_directory(spill_, ec)) return;
  }
  throw PageError("Cannot make a temporary folder for the search index");
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
SiteSearch::~SiteSearch() {
  std::error_code ec;
  std::filesystem::remove_all(spill_, ec);
}

// Each call appends, so a key's file holds its rows in the order they were added. Clearing `rows`
// keeps the key in pending_, which is how Write still finds every key.
void SiteSearch::Flush(const std::string& key, std::string& rows) {
  if (rows.empty()) return;
  std::ofstream out(spill_ / key, std::ios::binary | std::ios::app);
  out << rows;
  // On a failed write `rows` is left uncleared and the error is thrown.
  if (!out) throw PageError("Cannot write the search index's rows into " + spill_.string());
  rows.clear();
}

void SiteSearch::Add(std::string_view name, std::string_view years, std::string_view href,
                     const std::vector<std::string>& words) {
  // A person with no words could never be found under any key, so they are neither filed nor
  // counted.
  if (words.empty()) return;
  std::string joined;
  // The set files the row once per different key: "anna annette" gives "an" twice but one row.
  std::set<std::string> keys;
  for (const std::string& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
    keys.insert(WordKey(w));
  }
  // Write reads spill files back with getline, so each row must end in exactly one newline.
  const std::string row = RowQuoted("[" + ScriptString(name) + "," + ScriptString(years) + "," +
                                    ScriptString(href) + "," + ScriptString(joined) + "]") +
                          "\n";
  for (const std::string& key : keys) {
    std::string& rows = pending_[key];
    rows += row;
    if (rows.size() > kFlushBytes) Flush(key, rows);
  }
  ++count_;
}

std::vector<std::string> SiteSearch::Write(PageSink& sink, std::string_view none,
                                           std::string_view more) {
  std::vector<std::string> written;
  std::string keys;
  // std::map visits keys in sorted order, so the data files and KEYS come out sorted. Flushing
  // first completes each key's spill file before it is read.
  for (auto& [key, rows] : pending_) {
    Flush(key, rows);
    const std::string name = prefix_ + "search-" + key + ".js";
    sink.Open(name, PageSink::Kind::PlainText);
    sink.WriteHTMLLine("kwSiteRows(\"" + key + "\",'[\\");
    std::ifstream in(spill_ / key, std::ios::binary);
    std::string line, pending;
    bool any = false;
    while (std::getline(in, line)) {
      // Each row is written only once the next is known, so every row but the last gets a comma.
      // JSON forbids a trailing comma.
      if (any) sink.WriteHTMLLine(pending + ",\\");
      pending = line;
      any = true;
    }
    if (any) sink.WriteHTMLLine(pending + "\\");
    sink.WriteHTMLLine("]');");
    sink.Close();
    written.push_back(name);
    // Builds the KEYS list, for example "a_","ab", naming exactly the files written.
    keys += (keys.empty() ? "\"" : ",\"") + key + "\"";
  }
  sink.Open(prefix_ + "search.js", PageSink::Kind::PlainText);
  sink.WriteHTMLLine("// The search box of the site: finds people by any part of their names.");
  sink.WriteHTMLLine("(function () {");
  sink.WriteHTMLLine("  var KEYS = [" + keys + "];");
  sink.WriteHTMLLine("  var NONE = " + ScriptString(none) + ";");
  sink.WriteHTMLLine("  var MORE = " + ScriptString(more) + ";");
  WriteScriptLines(sink, kScript);
  WriteScriptLines(sink, kSearchListScript);
  sink.Close();
  written.push_back(prefix_ + "search.js");
  return written;
}

}  // namespace kw::report
