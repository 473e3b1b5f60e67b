// What the main window says of a person: the list's cells and the record as styled text with
// links. Plain functions of a db::PersonRecord, so that what a record says is tested without a
// window.
//
// Links in the record: "person:<RIN>" goes to a relative, "start:<RIN>" makes the person the
// start individual of a report.
#pragma once

#include <string>
#include <string_view>

#include "db/PersonRecord.h"

namespace kw::forms {

// "Given Names Surname, Title" with the empty parts left out: "Albert, Prince", "Smith",
// "John Smith"; "" when all are empty.
std::string PersonName(std::string_view givenNames, std::string_view surname,
                       std::string_view title = "");

// The years of a life: "1819–1901", "1819–", "–1901", "" (birth, else christening; death,
// else burial), as the dates' earliest and latest years read.
std::string LifeYears(std::string_view birth, std::string_view death);
std::string LifeYears(const db::PersonLink& person);

// The English name of an event or attribute tag ("BIRT" -> "Birth"); a tag we do not know
// comes back as written.
std::string FactName(std::string_view tag);

// A GEDCOM date as English ("ABT 1850" -> "about 1850"); a text that does not parse as written.
std::string ReadableDate(std::string_view date);

struct RecordTextOptions {
  bool isStart = false;  // the person is the start individual of the next report
};

// The whole record as HTML: heading, the names, the events with readable dates and places
// (notes and source numbers beside them), parents, siblings, each family (spouse, events,
// children) as links, the notes as text, the sources cited and the media.
std::string RecordHtml(const db::PersonRecord& record, const RecordTextOptions& options = {});

}  // namespace kw::forms
