// Every line of a GEDCOM file kept, record by record.
#include "gedcom/RecordKeeper.h"

#include <utility>

#include "common/Text.h"
#include "gedcom/GedReader.h"
#include "gedcom/LineDecoding.h"

namespace kw::gedcom {

namespace {

// Only ASCII digits count, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// In RecordKeeper::latest_: no line at that level (a level was skipped).
constexpr long kNoLine = -2;

}  // namespace

// The result's views point into `line`, which must outlive them.
std::optional<GrammarLine> ParseGrammarLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  const std::size_t digits = at;
  while (at < line.size() && IsDigit(line[at])) ++at;
  // Rejects a line with no level, a level of more than three digits, or a level not followed by a
  // space: "0HEAD" and "1234 NAME" give nothing.
  if (at == digits || at - digits > 3 || at >= line.size() || line[at] != ' ') return std::nullopt;
  GrammarLine parsed;
  for (std::size_t i = digits; i < at; ++i) parsed.level = parsed.level * 10 + (line[i] - '0');
  while (at < line.size() && line[at] == ' ') ++at;
  if (at < line.size() && line[at] == '@') {
    const std::size_t close = line.find('@', at + 1);
    // The identifier must be non-empty, closed, and followed by a space: "0 @I1@INDI" and "0 @@
    // INDI" give nothing.
    if (close == std::string_view::npos || close == at + 1 || close + 1 >= line.size() ||
        line[close + 1] != ' ') {
      return std::nullopt;
    }
    parsed.xref = line.substr(at + 1, close - at - 1);
    at = close + 1;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  const std::size_t tagStart = at;
  while (at < line.size() && line[at] != ' ') ++at;
  if (at == tagStart) return std::nullopt;
  parsed.tag = line.substr(tagStart, at - tagStart);
  // The value starts one past the single space after the tag, so "2 DATE  1900" keeps " 1900"; "1
  // BIRT" and "1 BIRT " both give an empty value.
  if (at < line.size()) parsed.value = line.substr(at + 1);
  return parsed;
}

RecordKeeper::RecordKeeper(long firstRecNo, Sink sink)
    : sink_(std::move(sink)), nextRecNo_(firstRecNo) {}

void RecordKeeper::NotKept(std::string_view tag) { ++counts_.notKept[{kind_, std::string(tag)}]; }

void RecordKeeper::Take(std::string_view text, long number) {
  std::optional<GrammarLine> parsed = ParseGrammarLine(text);
  if (!parsed) {
    // A line the grammar refuses is counted with an empty tag.
    NotKept("");
    return;
  }
  GrammarLine& line = *parsed;
  // GEDCOM 7.0 writes a value that starts with "@" with the "@" doubled (every other "@" stays
  // single); 5.5.1 values are kept as written.
  std::string_view value = line.value;
  // Under 7.0, "@@me" becomes "@me"; "@me" and 5.5.1 values stay as written.
  if (version_ == GedcomVersion::V70 && value.size() >= 2 && value[0] == '@' && value[1] == '@') {
    value.remove_prefix(1);
  }
  if (line.level == 0) {
    // The record before is handed on before this one starts.
    EndRecord();
    kind_.assign(line.tag);
    // kind_ is set even for the trailer, so lines after it are counted under TRLR.
    if (line.tag == "TRLR") return;  // the end of the file, written again by every export
    open_ = true;
    record_.recNo = nextRecNo_++;
    record_.tag.assign(line.tag);
    record_.xref.assign(line.xref);
    record_.value.assign(value);
    record_.rin = line.tag == "INDI" || line.tag == "FAM" ? number : 0;
    record_.lines.clear();
    latest_.assign(1, -1);
    ++counts_.lines;
    return;
  }
  if (!open_) {  // a line under no record: after the trailer
    NotKept(line.tag);
    return;
  }
  const auto level = static_cast<std::size_t>(line.level);
  const bool cont = line.tag == "CONT";
  const bool conc = line.tag == "CONC" && version_ != GedcomVersion::V70;
  // Joins only when a line stands at the level above. Example: after "1 NOTE a", "2 CONT b" makes
  // "a\nb"; a "1 CONT" joins the record's own value. A continuation with an identifier, or with no
  // line above, is kept as a line of its own.
  if ((cont || conc) && line.xref.empty() && level - 1 < latest_.size() &&
      latest_[level - 1] != kNoLine) {
    const long target = latest_[level - 1];
    std::string& joined = target < 0 ? record_.value : record_.lines[target].value;
    if (cont) joined += '\n';
    joined += value;
    ++counts_.lines;
    return;
  }
  if (record_.tag == "HEAD") {  // 1 GEDC / 2 VERS 7.0 says how the rest of the file reads
    if (level == 1) inGedc_ = line.tag == "GEDC";
    if (level == 2 && inGedc_ && line.tag == "VERS") {
      // "7.0" and "7.0.14" give V70; anything else gives V551.
      version_ =
          common::Trim(value).substr(0, 2) == "7." ? GedcomVersion::V70 : GedcomVersion::V551;
    }
  }
  KeptLine& kept = record_.lines.emplace_back();
  kept.level = line.level;
  kept.xref.assign(line.xref);
  kept.tag.assign(line.tag);
  kept.value.assign(value);
  // A shallower line forgets the deeper levels, so after "1 BIRT", "2 DATE", "1 DEAT" a following
  // "3 CONT" finds no line to join.
  if (latest_.size() > level + 1) latest_.resize(level + 1);
  // A jump from level 1 to 3 marks level 2 as having no line.
  if (latest_.size() < level + 1) latest_.resize(level + 1, kNoLine);  // a level skipped
  latest_[level] = static_cast<long>(record_.lines.size()) - 1;
  ++counts_.lines;
}

void RecordKeeper::EndRecord() {
  // A second call does nothing, so Finish after the trailer hands on nothing.
  if (!open_) return;
  open_ = false;
  ++counts_.records[record_.tag];
  sink_(record_);
}

void RecordKeeper::Finish() { EndRecord(); }

KeptCounts ReadRecords(const std::filesystem::path& path,
                       const std::function<void(const KeptRecord&)>& visit,
                       GedcomVersion* version) {
  GedReader reader(path);
  RecordKeeper keeper(1, visit);
  std::optional<common::LineDecoder> decoder;
  ReadDecodedLines(
      reader, decoder, [] { return false; },
      [&](std::string_view raw, bool ascii) { keeper.Take(ascii ? raw : decoder->Decode(raw)); });
  keeper.Finish();
  if (version != nullptr) *version = keeper.Version();
  return keeper.Counts();
}

}  // namespace kw::gedcom
