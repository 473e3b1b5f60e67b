// What the main window says of a person.
#include "forms/RecordText.h"

#include <map>
#include <optional>
#include <utility>

#include "common/GedDate.h"
#include "common/Text.h"

namespace kw::forms {

namespace {

// The text is trimmed before escaping, so the HTML never carries its leading or trailing blanks.
std::string Esc(std::string_view text) { return common::HtmlEscape(common::Trim(text)); }

// Text with its line breaks kept.
std::string EscLines(std::string_view text) {
  // Escaping comes before the "<br>" tags are added, since otherwise they would be escaped too.
  // "\r" is dropped, so "\r\n" makes one break.
  std::string out;
  for (char c : common::HtmlEscape(common::Trim(text))) {
    if (c == '\n') {
      out += "<br>";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// The year a date is written with ("ABT 1850" -> 1850, "BET 1840 AND 1850" -> 1840); none for
// a phrase or a text that does not parse.
std::optional<int> WrittenYear(std::string_view date) {
  common::GedDate d = common::ParseGedDate(date);
  // The date's first part is used, else its second, so a range gives its lower year. A BC year
  // comes back negative, and YearText turns it back.
  const std::optional<common::GedDatePart>& part = d.first ? d.first : d.second;
  if (!d.IsValid() || !part) return std::nullopt;
  return part->bc ? -part->year : part->year;
}

std::string YearText(int year) {
  // -44 gives "44 BC"; 1850 gives "1850".
  return year < 0 ? std::to_string(-year) + " BC" : std::to_string(year);
}

bool Blank(std::string_view text) { return common::Trim(text).empty(); }

std::string PersonLinkHtml(const db::PersonLink& p) {
  // A relative whose record the tree lacks gets no link, only the RIN, since there is no record to
  // go to.
  if (!p.known) return "<i>unknown (RIN " + std::to_string(p.rin) + ")</i>";
  std::string name = PersonName(p.givenNames, p.surname, p.titl);
  if (name.empty()) name = "(no name)";
  // The "person:<RIN>" href is the link that takes a click to that relative.
  std::string html = "<a href=\"person:" + std::to_string(p.rin) + "\">" + Esc(name) + "</a>";
  std::string years = LifeYears(p);
  if (!years.empty()) html += " <span style=\"color:#666\">" + years + "</span>";
  return html;
}

std::string LinkList(const std::vector<db::PersonLink>& people) {
  std::string html = "<ul>";
  for (const db::PersonLink& p : people) html += "<li>" + PersonLinkHtml(p) + "</li>";
  return html + "</ul>";
}

// The sources cited, each citation once, numbered in the order met.
class Sources {
 public:
  std::string Ref(const db::RecordCitation& c) {
    // The fields are joined with the 0x1F separator so that neighbouring fields cannot run
    // together into one key. Author, date and quality are not part of the key.
    std::string key = std::to_string(c.sourceRecNo) + '\x1f' + c.sourceXRef + '\x1f' + c.page +
                      '\x1f' + c.text + '\x1f' + c.title;
    // emplace leaves an existing key alone and returns it, so a citation met again keeps its first
    // number. For example, the first two distinct citations show [1] and [2], and a repeat of the
    // first shows [1] again.
    auto [it, added] = numbers_.emplace(key, static_cast<int>(list_.size()) + 1);
    if (added) list_.push_back(c);
    return "<sup>[" + std::to_string(it->second) + "]</sup>";
  }
  std::string Refs(const std::vector<db::RecordCitation>& cs) {
    std::string html;
    for (const db::RecordCitation& c : cs) html += Ref(c);
    return html;
  }
  // The items follow list_, which is the numbering order, so the n-th item matches every [n] shown
  // above. No citations gives "".
  std::string Html() const {
    if (list_.empty()) return "";
    std::string html = "<h3>Sources</h3><ol>";
    for (const db::RecordCitation& cited : list_) {
      const db::RecordCitation* c = &cited;
      // The title is chosen in order: the title in italics, else "Source @xref@", else plain
      // "Source".
      std::string title = !Blank(c->title)        ? "<i>" + Esc(c->title) + "</i>"
                          : !Blank(c->sourceXRef) ? "Source @" + Esc(c->sourceXRef) + "@"
                                                  : std::string("Source");
      html += "<li>" + title;
      if (!Blank(c->author)) html += ", " + Esc(c->author);
      if (!Blank(c->page)) html += "; " + Esc(c->page);
      if (!Blank(c->date)) html += "; " + Esc(ReadableDate(c->date));
      if (!Blank(c->quality)) html += " (quality " + Esc(c->quality) + ")";
      if (!Blank(c->text))
        html += "<br><span style=\"color:#444\">" + EscLines(c->text) + "</span>";
      html += "</li>";
    }
    return html + "</ol>";
  }

 private:
  std::map<std::string, int> numbers_;
  std::vector<db::RecordCitation> list_;
};

std::string FactRows(const std::vector<db::RecordFact>& facts, Sources& sources) {
  std::string html;
  for (const db::RecordFact& f : facts) {
    // For EVEN and FACT the type names the row. Other tags take FactName, and their type goes
    // among the details instead.
    std::string name = (f.tag == "EVEN" || f.tag == "FACT") && !Blank(f.type)
                           ? std::string(common::Trim(f.type))
                           : FactName(f.tag);
    std::string what;
    auto add = [&what](const std::string& part) {
      if (part.empty()) return;
      if (!what.empty()) what += ", ";
      what += part;
    };
    // A bare "Y" value only marks in GEDCOM that the event took place, so it adds nothing to show.
    if (!Blank(f.value) && f.value != "Y") add(EscLines(f.value));
    if (!Blank(f.type) && f.tag != "EVEN" && f.tag != "FACT") add(Esc(f.type));
    if (!Blank(f.date)) add(Esc(ReadableDate(f.date)));
    if (!Blank(f.place)) add("in " + Esc(f.place));
    if (!Blank(f.age)) add("age " + Esc(common::ParseGedAge(f.age).Readable()));
    if (!Blank(f.cause)) add("cause: " + Esc(f.cause));
    if (!Blank(f.address)) add(EscLines(f.address));
    // The details are joined by ", " (for example "<date>, in Boston, age <age>"), followed by the
    // source numbers and then each note on its own line.
    html += "<tr><td style=\"padding-right:12px\"><b>" + Esc(name) + "</b></td><td>" + what +
            sources.Refs(f.citations);
    for (const db::RecordNote& n : f.notes) {
      html += "<br><span style=\"color:#444\">" + EscLines(n.text) + "</span>";
    }
    html += "</td></tr>";
  }
  // No facts give "", so the caller leaves out the heading as well.
  return html.empty() ? "" : "<table cellspacing=\"2\">" + html + "</table>";
}

// The classic fields, for a person whose whole record the tree does not keep.
std::vector<db::RecordFact> ClassicFacts(const db::PersonRecord& r) {
  std::vector<db::RecordFact> facts;
  auto add = [&facts](const char* tag, const std::string& date, const std::string& place) {
    if (Blank(date) && Blank(place)) return;
    db::RecordFact f;
    f.tag = tag;
    f.date = date;
    f.place = place;
    facts.push_back(std::move(f));
  };
  add("BIRT", r.self.birtDate, r.birtPlac);
  add("BAPM", r.self.bapmDate, r.bapmPlac);
  add("DEAT", r.self.deatDate, r.deatPlac);
  // The age goes only on a death row. The tag check is needed because add skips a death with
  // neither date nor place, and the age would otherwise land on the birth or baptism row.
  if (!facts.empty() && facts.back().tag == "DEAT") facts.back().age = r.deatAge;
  add("BURI", r.self.buriDate, r.buriPlac);
  if (!Blank(r.occu)) {
    db::RecordFact f;
    f.tag = "OCCU";
    f.value = r.occu;
    facts.push_back(std::move(f));
  }
  return facts;
}

}  // namespace

std::string PersonName(std::string_view givenNames, std::string_view surname,
                       std::string_view title) {
  // Examples: (" John ", "Smith", "") gives "John Smith"; ("", "", "Prince") gives "Prince".
  std::string name(common::Trim(givenNames));
  std::string_view sur = common::Trim(surname);
  if (!sur.empty()) {
    if (!name.empty()) name += ' ';
    name += sur;
  }
  std::string_view titl = common::Trim(title);
  if (!titl.empty()) {
    if (!name.empty()) name += ", ";
    name += titl;
  }
  return name;
}

std::string LifeYears(std::string_view birth, std::string_view death) {
  std::optional<int> born = WrittenYear(birth);
  std::optional<int> died = WrittenYear(death);
  if (!born && !died) return "";
  // Joined by an en dash with a missing side left empty: birth 1819 and no death gives "1819–".
  return (born ? YearText(*born) : "") + "\u2013" + (died ? YearText(*died) : "");
}

std::string LifeYears(const db::PersonLink& p) {
  // A blank birth date falls back to the baptism date, and a blank death date to the burial date.
  return LifeYears(Blank(p.birtDate) ? p.bapmDate : p.birtDate,
                   Blank(p.deatDate) ? p.buriDate : p.deatDate);
}

std::string ReadableDate(std::string_view date) {
  return common::ParseGedDate(common::Trim(date)).Readable();
}

std::string FactName(std::string_view tag) {
  // std::less<> lets find take the string_view without building a std::string.
  static const std::map<std::string, std::string, std::less<>> names{
      {"ADOP", "Adoption"},
      {"ANUL", "Annulment"},
      {"BAPL", "LDS baptism"},
      {"BAPM", "Baptism"},
      {"BARM", "Bar mitzvah"},
      {"BASM", "Bat mitzvah"},
      {"BIRT", "Birth"},
      {"BLES", "Blessing"},
      {"BURI", "Burial"},
      {"CAST", "Caste"},
      {"CENS", "Census"},
      {"CHR", "Christening"},
      {"CHRA", "Adult christening"},
      {"CONF", "Confirmation"},
      {"CONL", "LDS confirmation"},
      {"CREM", "Cremation"},
      {"DEAT", "Death"},
      {"DIV", "Divorce"},
      {"DIVF", "Divorce filed"},
      {"DSCR", "Description"},
      {"EDUC", "Education"},
      {"EMIG", "Emigration"},
      {"ENDL", "LDS endowment"},
      {"ENGA", "Engagement"},
      {"EVEN", "Event"},
      {"FACT", "Fact"},
      {"FCOM", "First communion"},
      {"GRAD", "Graduation"},
      {"IDNO", "Identity number"},
      {"IMMI", "Immigration"},
      {"MARB", "Marriage banns"},
      {"MARC", "Marriage contract"},
      {"MARL", "Marriage licence"},
      {"MARR", "Marriage"},
      {"MARS", "Marriage settlement"},
      {"NATI", "Nationality"},
      {"NATU", "Naturalization"},
      {"NCHI", "Children"},
      {"NMR", "Marriages"},
      {"OCCU", "Occupation"},
      {"ORDN", "Ordination"},
      {"PROB", "Probate"},
      {"PROP", "Property"},
      {"RELI", "Religion"},
      {"RESI", "Residence"},
      {"RETI", "Retirement"},
      {"SLGC", "LDS sealing to parents"},
      {"SLGS", "LDS sealing to spouse"},
      {"SSN", "Social security number"},
      {"TITL", "Title"},
      {"WILL", "Will"},
  };
  auto it = names.find(tag);
  return it == names.end() ? std::string(tag) : it->second;
}

std::string RecordHtml(const db::PersonRecord& r, const RecordTextOptions& options) {
  // A person not found gives this one line instead of the record.
  if (!r.found) return "<p><i>No person with RIN " + std::to_string(r.self.rin) + ".</i></p>";
  // One Sources object serves the whole record, so the numbers run on from the person's facts
  // through the families' facts to the record's own citations.
  Sources sources;
  std::string name = PersonName(r.self.givenNames, r.self.surname, r.self.titl);
  std::string html = "<h2>" + (name.empty() ? std::string("(no name)") : Esc(name)) + "</h2>";

  std::string sub;
  std::string years = LifeYears(r.self);
  if (!years.empty()) sub += years + " &middot; ";
  if (r.self.sex == "M") sub += "male &middot; ";
  if (r.self.sex == "F") sub += "female &middot; ";
  sub += "RIN " + std::to_string(r.self.rin);
  if (!Blank(r.refn)) sub += " &middot; Refn " + Esc(r.refn);
  html += "<p style=\"color:#555\">" + sub + "</p>";
  // The "start:<RIN>" link is offered only while the person is not already the start individual.
  html += options.isStart ? "<p><b>Start individual of the next report.</b></p>"
                          : "<p><a href=\"start:" + std::to_string(r.self.rin) +
                                "\">Use as the start individual of a report</a></p>";

  // The names, when the record has more than the one the heading shows.
  bool moreNames = r.names.size() > 1;
  // The names section appears when there are several names, or when any name has a nickname, type
  // or prefix that the heading does not show.
  for (const db::RecordName& n : r.names) {
    if (!Blank(n.nickname) || !Blank(n.type) || !Blank(n.prefix)) moreNames = true;
  }
  if (moreNames) {
    html += "<h3>Names</h3><ul>";
    for (const db::RecordName& n : r.names) {
      // The prefix goes before the given names and the suffix takes the title's place. When every
      // piece is empty, the name as written is shown.
      std::string text = PersonName(common::Trim(n.prefix).empty()
                                        ? n.given
                                        : std::string(common::Trim(n.prefix)) + " " + n.given,
                                    n.surname, n.suffix);
      html += "<li>" + Esc(text.empty() ? n.name : text);
      if (!Blank(n.nickname)) html += " &ldquo;" + Esc(n.nickname) + "&rdquo;";
      if (!Blank(n.variant)) html += " <i>(" + Esc(n.variant) + ")</i>";
      if (!Blank(n.type)) html += " <i>(" + Esc(n.type) + ")</i>";
      html += "</li>";
    }
    html += "</ul>";
  }

  std::string facts = FactRows(r.whole ? r.facts : ClassicFacts(r), sources);
  if (!facts.empty()) html += "<h3>Events and facts</h3>" + facts;

  if (!r.parents.empty()) {
    html += "<h3>Parents</h3><ul>";
    for (std::size_t i = 0; i < r.parents.size(); ++i) {
      html += "<li>" + PersonLinkHtml(r.parents[i]);
      // pedigrees pairs with parents by index, and a shorter vector leaves the later parents
      // without one. "birth", in any case, is the ordinary link and is not shown.
      std::string_view pedigree =
          i < r.pedigrees.size() ? common::Trim(r.pedigrees[i]) : std::string_view();
      if (!pedigree.empty() && !common::EqualsNoCase(pedigree, "birth")) {
        html += " <i>(" + Esc(common::ToLower(pedigree)) + ")</i>";
      }
      html += "</li>";
    }
    html += "</ul>";
  }
  if (!r.siblings.empty()) html += "<h3>Siblings</h3>" + LinkList(r.siblings);
  if (!r.families.empty()) {
    html += "<h3>Spouses and children</h3>";
    for (const db::RecordFamily& f : r.families) {
      html += "<p><b>Spouse:</b> " +
              (f.spouse ? PersonLinkHtml(*f.spouse) : std::string("<i>not known</i>")) + "</p>";
      std::string familyFacts = FactRows(f.facts, sources);
      // A family with no fact rows but a marriage date or place gets a Marriage row built from
      // those fields.
      if (familyFacts.empty() && (!Blank(f.marrDate) || !Blank(f.marrPlac))) {
        db::RecordFact marr;
        marr.tag = "MARR";
        marr.date = f.marrDate;
        marr.place = f.marrPlac;
        familyFacts = FactRows({marr}, sources);
      }
      html += familyFacts;
      if (!f.children.empty()) html += "<p>Children:</p>" + LinkList(f.children);
    }
  }
  if (!r.associations.empty()) {
    html += "<h3>Associations</h3><ul>";
    for (const db::RecordAssociation& a : r.associations) {
      html += "<li>";
      if (!Blank(a.relation)) html += Esc(a.relation) + ": ";
      // RIN 0 means the associate is not a person in the tree, so the xref is shown between "@"
      // signs instead.
      html += a.person.rin != 0 ? PersonLinkHtml(a.person) : "@" + Esc(a.xref) + "@";
      html += "</li>";
    }
    html += "</ul>";
  }
  if (!r.notes.empty()) {
    html += "<h3>Notes</h3>";
    for (const db::RecordNote& n : r.notes) html += "<p>" + EscLines(n.text) + "</p>";
  }
  if (!r.citations.empty()) {
    html += "<p>Sources of the record: " + sources.Refs(r.citations) + "</p>";
  }
  // This must follow every Refs call above, so the list holds every number the record shows.
  html += sources.Html();
  if (!r.media.empty()) {
    html += "<h3>Media</h3><ul>";
    for (const db::RecordMedia& m : r.media) {
      // The title comes first with the file after it, or only the file when there is no title.
      html += "<li>" + (Blank(m.title) ? Esc(m.file) : Esc(m.title) + " &mdash; " + Esc(m.file));
      if (!Blank(m.form)) html += " <i>(" + Esc(m.form) + ")</i>";
      html += "</li>";
    }
    html += "</ul>";
  }
  return html;
}

}  // namespace kw::forms
