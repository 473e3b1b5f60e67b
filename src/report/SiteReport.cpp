// The family web site.
#include "report/SiteReport.h"

#include <gd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Collation.h"
#include "common/GedDate.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/FamilyLinks.h"
#include "db/SiteScans.h"
#include "db/TableRows.h"
#include "db/Tree.h"
#include "report/FamReport.h"
#include "report/ModernStyle.h"
#include "report/Person.h"
#include "report/Phrasebook.h"
#include "report/ReportRun.h"
#include "report/SiteSearch.h"
#include "report/SurnameList.h"

namespace kw::report {

namespace fs = std::filesystem;
using common::HtmlEscape;
using common::Trim;

namespace {

// Sets one part of the page's place in the site (its label, or the way up to the site's
// folder), keeping the others.
void NavPart(ReportRun& run, std::string PageNav::*part, std::string value) {
  // Nav() is read and SetNav() is written back whole, so the part not named by the member pointer
  // stays as it was.
  PageNav nav = run.Nav();
  nav.*part = std::move(value);
  run.SetNav(std::move(nav));
}

// Person, source and place pages sit two folders down (for example person/12/), and this leads
// back to the site's folder.
constexpr std::string_view kUp = "../../";   // from a page of person/, source/ or place/
// Caps each place page's events and each source page's citations. The rest are only counted, in a
// "more" line.
constexpr std::size_t kListedAtMost = 5000;  // events of a place, citations of a source
// The largest side of a thumbnail, in pixels.
constexpr int kThumbSize = 160;

// The site's pages always use the English phrasebook.
const Phrasebook& Words() { return Phrasebook::English(); }
std::string W(std::string_view key) { return Words().Text(key); }

std::string Bucketed(std::string_view folder, long long n) {
  // Pages are grouped by thousands, so a folder holds at most 1000 of them: rin 12345 gives
  // "person/12/12345.html", and rin 7 gives "person/0/7.html".
  return std::string(folder) + "/" + std::to_string(n / 1000) + "/" + std::to_string(n) + ".html";
}

// A text of the tree on a page: escaped, its line breaks kept.
std::string Multiline(std::string_view text) {
  // Example: "a\r\nb\n" is trimmed to "a\r\nb" and written as "a<br>b". A whitespace-only text
  // gives "".
  std::string out;
  std::string_view rest = Trim(text);
  while (true) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += HtmlEscape(line);
    if (end == std::string_view::npos) break;
    out += "<br>";
    rest.remove_prefix(end + 1);
  }
  return out;
}

// A date as the pages show it: ParseGedDate's English form, a text that does not parse as written.
std::string ShownDate(std::string_view date) {
  date = Trim(date);
  // A blank date gives "" without a parse.
  if (date.empty()) return {};
  return HtmlEscape(common::ParseGedDate(date).Readable());
}

// The Gregorian year of a Julian Day Number.
int YearOfDay(long long jdn) {
  // Integer division throughout. The month index m counts from March, so m / 10 adds one year for
  // January and February. Example: 2451545 gives a = 2483589, b = 67, c = 36465, d = 99, e = 306,
  // m = 10, and year 6700 + 99 - 4800 + 1 = 2000.
  long long a = jdn + 32044;
  long long b = (4 * a + 3) / 146097;
  long long c = a - 146097 * b / 4;
  long long d = (4 * c + 3) / 1461;
  long long e = c - 1461 * d / 4;
  long long m = (5 * e + 2) / 153;
  return static_cast<int>(100 * b + d - 4800 + m / 10);
}

// The name of an event or attribute: the phrase of its tag, else its TYPE, else the tag.
std::string EventName(std::string_view tag, std::string_view type) {
  // The phrase is used as it stands, unescaped, while TYPE and the bare tag are escaped. Example:
  // a tag without a phrase and TYPE "Graduation" shows "Graduation".
  std::string key = "event." + std::string(tag);
  if (Words().Has(key)) return Words().Text(key);
  if (!Trim(type).empty()) return HtmlEscape(Trim(type));
  return HtmlEscape(tag);
}

// People by RIN: the name and years the pages show for them, kept compactly.
class PeopleBook {
 public:
  // The names and years of all entries share the one string text_, and an entry holds only an
  // offset and a length into it.
  struct Entry {
    std::int32_t rin = 0;
    std::uint32_t at = 0;  // the name, then a tab, then the years, in text_
    std::uint16_t size = 0;
    // 'M', 'F' or 'U'; it also picks the pedigree box class "sex-M", "sex-F" or "sex-U".
    char sex = 'U';
    bool hidden = false;
  };

  void Add(long long rin, char sex, bool hidden, const std::string& name,
           const std::string& years) {
    Entry e;
    e.rin = static_cast<std::int32_t>(rin);
    e.at = static_cast<std::uint32_t>(text_.size());
    // The name is cut to 4000 bytes, so that name, tab and years stay within the 16-bit size for
    // ordinary years texts.
    std::string both = name.substr(0, 4000) + "\t" + years;
    e.size = static_cast<std::uint16_t>(both.size());
    e.sex = sex;
    e.hidden = hidden;
    text_ += both;
    entries_.push_back(e);
  }
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(long long rin) const {
    // A binary search, so Add must have been called in ascending RIN order. A RIN that is not in
    // the book gives null.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), rin,
                               [](const Entry& e, long long r) { return e.rin < r; });
    return it != entries_.end() && it->rin == rin ? &*it : nullptr;
  }
  // The name shown (text, not escaped), and the years.
  std::string_view Name(const Entry& e) const {
    std::string_view both(text_.data() + e.at, e.size);
    // The name ends at the first tab; the years are everything after it, "" when there are none.
    return both.substr(0, both.find('\t'));
  }
  std::string_view Years(const Entry& e) const {
    std::string_view both(text_.data() + e.at, e.size);
    return both.substr(both.find('\t') + 1);
  }

 private:
  std::vector<Entry> entries_;
  std::string text_;
};

// RIN or MRIN -> the RecNo of its record.
class RecordNumbers {
 public:
  void Add(long long rin, long long recNo) {
    // Both the RIN and the record number are stored as 32-bit values.
    numbers_.emplace_back(static_cast<std::int32_t>(rin), static_cast<std::int32_t>(recNo));
  }
  // Of uses a binary search, so Sort must run after the last Add and before the first Of.
  void Sort() { std::sort(numbers_.begin(), numbers_.end()); }
  long long Of(long long rin) const {
    // Pairing the RIN with INT32_MIN finds the first entry of that RIN. An absent RIN gives 0,
    // which callers read as no record.
    auto it = std::lower_bound(numbers_.begin(), numbers_.end(),
                               std::make_pair(static_cast<std::int32_t>(rin), INT32_MIN));
    return it != numbers_.end() && it->first == rin ? it->second : 0;
  }

 private:
  std::vector<std::pair<std::int32_t, std::int32_t>> numbers_;
};

// What became of a media file: copied with a thumbnail, copied, or not found.
struct MediaCopy {
  // Stays Missing unless the file was read and written into media/.
  enum class State { Missing, Copied, Thumbnail } state = State::Missing;
  std::string file;   // in media/
  std::string thumb;  // in media/thumb/
};

std::string MediaKey(const db::MediaRow& m) {
  // "RecNo-LineNo-Seq", for example "12-0-1". It is the key of media_, the stem of the copied file
  // and of its thumbnail, and the gallery anchor "m12-0-1".
  return std::to_string(m.RecNo) + "-" + std::to_string(m.LineNo) + "-" + std::to_string(m.Seq);
}

bool IsSafeExtension(std::string_view ext) {
  // Only up to six ASCII letters and digits pass. Copy replaces anything else, such as a
  // seven-letter extension or one with a hyphen, by "bin".
  if (ext.size() > 6) return false;
  for (char c : ext) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// An image read from its bytes by the kind its first bytes name; null for anything else.
gdImagePtr ReadImage(std::string& bytes) {
  // The reader is chosen by the leading bytes only, never by the extension; the WebP case also
  // checks bytes 8 to 11. The bytes are non-const because gd's readers take a plain pointer. The
  // caller owns a non-null result and must destroy it.
  auto starts = [&](std::string_view magic) { return std::string_view(bytes).starts_with(magic); };
  const int size = static_cast<int>(bytes.size());
  void* data = bytes.data();
  if (starts("\xFF\xD8")) return gdImageCreateFromJpegPtr(size, data);
  if (starts("\x89PNG")) return gdImageCreateFromPngPtr(size, data);
  if (starts("GIF8")) return gdImageCreateFromGifPtr(size, data);
  if (starts("BM")) return gdImageCreateFromBmpPtr(size, data);
  if (starts("RIFF") && bytes.size() > 12 && bytes.compare(8, 4, "WEBP") == 0) {
    return gdImageCreateFromWebpPtr(size, data);
  }
  return nullptr;
}

// A thumbnail of at most kThumbSize pixels each way, as a JPEG file; false when the bytes are no
// image gd reads.
bool WriteThumbnail(std::string& bytes, const fs::path& to) {
  gdImagePtr image = ReadImage(bytes);
  if (image == nullptr) return false;
  const int w = gdImageSX(image), h = gdImageSY(image);
  bool done = false;
  if (w > 0 && h > 0) {
    // Never enlarges. 800x600 gives scale 0.2 and 160x120, while 100x50 keeps scale 1. The max(1,
    // ...) stops a 2000x5 strip from shrinking to zero height.
    const double scale = std::min(1.0, static_cast<double>(kThumbSize) / std::max(w, h));
    const int tw = std::max(1, static_cast<int>(w * scale)),
              th = std::max(1, static_cast<int>(h * scale));
    gdImageSetInterpolationMethod(image, GD_BILINEAR_FIXED);
    gdImagePtr thumb = gdImageScale(image, static_cast<unsigned>(tw), static_cast<unsigned>(th));
    if (thumb != nullptr) {
      int size = 0;
      // Always JPEG at quality 80, whatever the source format. The buffer belongs to gd and is
      // released with gdFree.
      void* jpeg = gdImageJpegPtr(thumb, &size, 80);
      if (jpeg != nullptr) {
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(jpeg), size);
        // True only when the stream is still good after the write. Otherwise Copy leaves the
        // object as Copied, without a thumbnail.
        done = static_cast<bool>(out);
        gdFree(jpeg);
      }
      gdImageDestroy(thumb);
    }
  }
  gdImageDestroy(image);
  return done;
}

class Site {
 public:
  Site(ReportRun& run, const ModernStyle& style)
      : run_(run), style_(style), db_(*run.Tree().Db), details_(db_) {}

  // The order matters. people_ and the record numbers must exist before any page. Gallery fills
  // media_ before the person pages look it up. ReadSourceCitations fills cited_ before footnotes
  // call Listed. search_ is written only after every person page has added its entry. A cancel
  // between stages returns with the pages written so far.
  void Write() {
    run_.ShowStatus(W("site.status.people"));
    ReadPeople();
    // The family links are built after the people and live until Lists.
    links_.emplace(db_, true);
    // One scan feeds both tables, chosen by the family flag.
    db::ScanRecordNumbers(db_, [&](bool family, long long rin, long long recNo) {
      (family ? famRecs_ : indiRecs_).Add(rin, recNo);
    });
    indiRecs_.Sort();
    famRecs_.Sort();
    ReadSourceTitles();
    if (run_.CancelPressed()) return;
    Gallery();
    if (run_.CancelPressed()) return;
    ReadSourceCitations();
    PersonPages();
    if (run_.CancelPressed()) return;
    SourcePages();
    if (run_.CancelPressed()) return;
    PlacePages();
    if (run_.CancelPressed()) return;
    links_.reset();  // the lists walk in name order with memory of their own
    Lists();
    if (run_.CancelPressed()) return;
    Statistics();
    StyleSheet();
    run_.ShowStatus(W("site.status.search"));
    // Written once PersonPages has added every shown person.
    run_.AddWritten(search_.Write(run_.Page(), W("site.search.none"), W("site.search.more")));
    EntryPage();
  }

 private:
  // --- the people ---
  void ReadPeople() {
    // Only the names, the sex and the four dates are copied into Person, and that is all that
    // Shown and Years receive here.
    db::ScanSitePeople(db_, [&](const db::SitePersonRow& r) {
      Person p;
      p.Rin = r.Rin;
      p.GivenNames = r.GivenNames;
      p.Surname = r.Surname;
      p.Titl = r.Titl;
      p.Sex = r.Sex;
      p.BirtDate = r.BirtDate;
      p.BapmDate = r.BapmDate;
      p.DeatDate = r.DeatDate;
      p.BuriDate = r.BuriDate;
      // A hidden person still gets an entry and a page, but counts only towards people and living
      // and adds no surname or life span.
      const bool hidden = run_.Hidden(r.Rin);
      const Person shown = run_.Shown(p);
      // Kept as text; escaped where written.
      std::string name(Trim(common::IndiName(shown.GivenNames, shown.Surname, shown.Titl)));
      // A person with no name to show gets the "site.noname" phrase.
      if (name.empty()) name = W("site.noname");
      const std::string years = run_.Years(shown);
      const Gender g = GenderOf(Trim(r.Sex));
      people_.Add(r.Rin,
                  g == Gender::Male     ? 'M'
                  : g == Gender::Female ? 'F'
                                        : 'U',
                  hidden, name, years);
      ++stats_.people;
      if (hidden) {
        ++stats_.living;
        return;
      }
      // The surname is trimmed, so "Smith" and "Smith " are one entry. An empty surname is kept
      // under "" and shown as "site.nosurname".
      ++surnames_[std::string(Trim(r.Surname))];
      // A baptism stands in for a missing birth date, and a burial for a missing death date.
      const int born = common::DateYear(Trim(r.BirtDate).empty() ? r.BapmDate : r.BirtDate);
      const int died = common::DateYear(Trim(r.DeatDate).empty() ? r.BuriDate : r.DeatDate);
      // Only spans of 0 to 124 years count, and (died - born) / 10 picks one of the 13 buckets.
      // Example: 1850 to 1923 is 73 years, bucket 7, shown as "70–79".
      if (born > 0 && died >= born && died - born < 125) {
        ++stats_.lifeSpans[static_cast<std::size_t>((died - born) / 10)];
        stats_.spanSum += died - born;
        ++stats_.spans;
      }
    });
  }

  void ReadSourceTitles() {
    db::ScanSources(db_, [&](const db::SourceRow& r) {
      // The title falls back to the abbreviation, then to the XRef as stored.
      std::string title(Trim(r.Title));
      if (title.empty()) title = Trim(r.Abbreviation);
      if (title.empty()) title = r.XRef;
      sourceTitles_.emplace(r.RecNo, title);
    });
  }

  std::string PersonLink(long long rin, std::string_view up) const {
    // Hidden people are still linked, since their page only says withheld. The name is escaped
    // here, and the years are written as Years gave them. up is "" from the site's folder and kUp
    // from pages two folders down.
    const PeopleBook::Entry* e = people_.Find(rin);
    if (e == nullptr) return HtmlEscape(W("person.unknown"));
    std::string link = "<a href=\"" + std::string(up) + PersonPagePath(rin) + "\">" +
                       HtmlEscape(people_.Name(*e)) + "</a>";
    if (!people_.Years(*e).empty()) {
      link += " <span class=\"years\">" + std::string(people_.Years(*e)) + "</span>";
    }
    return link;
  }

  // --- the gallery (first: the person pages show what it copied) ---
  void Gallery() {
    const std::string& folder = run_.Settings().Folder;
    // Copying happens only when the output Folder exists as a directory. A failure to create
    // media/thumb is ignored, and then shows as copies that failed.
    const bool copy = !folder.empty() && fs::is_directory(folder);
    if (copy) {
      std::error_code ec;
      fs::create_directories(fs::path(folder) / "media" / "thumb", ec);
    }
    std::map<long long, std::vector<std::pair<std::string, long long>>> uses;  // OBJE record
    db::ScanMediaUses(db_, [&](const db::MediaUseRow& r) {
      auto& list = uses[r.MediaRecNo];
      // Each media record keeps at most 50 users, so a picture used by more records lists only the
      // first 50 of them.
      if (list.size() < 50) list.emplace_back(r.RecordTag, r.Rin);
    });
    run_.OpenPage("media.html");
    NavPart(run_, &PageNav::label, W("site.gallery"));
    run_.SetTitle(W("site.gallery"));
    run_.HtmlHead();
    run_.WriteHTMLLine("<ul class=\"gallery\">");
    db::ScanGallery(db_, [&](const db::GalleryRow& r) {
      const db::MediaRow& m = r.Media;
      // operator[] makes an entry for every media row, copied or not, so the person pages find a
      // Missing entry rather than nothing.
      MediaCopy& c = media_[MediaKey(m)];
      ++stats_.media;
      // A blank file name or no output folder leaves the object Missing.
      if (copy && !Trim(m.File).empty()) Copy(m, c);
      std::string title(Trim(m.Title));
      if (title.empty()) title = Trim(m.File);
      std::string line = "<li id=\"m" + MediaKey(m) + "\"><figure>";
      line += MediaLinkHtml(m, c, "");
      line += "<figcaption>" + HtmlEscape(title);
      if (c.state == MediaCopy::State::Missing) {
        line += " <span class=\"missing\">(" + HtmlEscape(W("site.media.missing")) + ": " +
                HtmlEscape(Trim(m.File)) + ")</span>";
      }
      // Who shows it.
      std::vector<std::string> who;
      // A person is listed only when in the book and not hidden. A family is listed only when
      // neither spouse is hidden, and then each spouse that is present is listed.
      auto add = [&](const std::string& tag, long long rin) {
        if (tag == "INDI" && !people_.Find(rin)) return;
        if (tag == "INDI" && !people_.Find(rin)->hidden) who.push_back(PersonLink(rin, ""));
        if (tag == "FAM") {
          if (auto at = links_->FamilyOf(rin)) {
            const auto& f = links_->FamilyAt(*at);
            if (Shown(f.husb) && Shown(f.wife)) {
              for (long long s : {static_cast<long long>(f.husb), static_cast<long long>(f.wife)}) {
                if (s != 0) who.push_back(PersonLink(s, ""));
              }
            }
          }
        }
      };
      // A row with LineNo 0 stands for a media record of its own and lists every record that uses
      // it. Any other row lists only the one record it belongs to.
      if (m.LineNo == 0) {
        for (const auto& [tag, rin] : uses[m.RecNo]) add(tag, rin);
      } else {
        add(r.RecordTag, r.Rin);
      }
      if (!who.empty()) {
        line += "<br>";
        for (std::size_t i = 0; i < who.size(); ++i) line += (i > 0 ? ", " : "") + who[i];
      }
      line += "</figcaption></figure></li>";
      run_.WriteHTMLLine(line);
    });
    run_.WriteHTMLLine("</ul>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  bool Shown(long long rin) const {
    // Zero (no person) and RINs that are not in the book count as shown; only a known hidden
    // person does not.
    if (rin == 0) return true;
    const PeopleBook::Entry* e = people_.Find(rin);
    return e == nullptr || !e->hidden;
  }

  void Copy(const db::MediaRow& m, MediaCopy& c) {
    const std::string file(Trim(m.File));
    // The database is tried first. Only when it gives no bytes is the file read from disk.
    std::optional<std::string> bytes = db::ReadMediaFile(db_, file);
    if (!bytes) {
      // A path written on Windows has backslashes.
      std::string slashed = file;
      // Backslashes become slashes, so a path written on Windows resolves here.
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      fs::path path(slashed);
      if (path.is_relative()) {
        const std::string& base = run_.Settings().MediaFolder;
        // A relative path is taken from MediaFolder when that is set, otherwise from the current
        // directory.
        path = base.empty() ? path : fs::path(base) / path;
      }
      std::ifstream in(path, std::ios::binary);
      // An unreadable file leaves the state Missing and writes nothing.
      if (!in) return;
      bytes.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) return;
    }
    // The extension comes from the stored name, keeping its case: "photo.JPG" keeps "JPG".
    std::string ext = fs::path(file).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    if (!IsSafeExtension(ext)) ext = "bin";
    const fs::path folder = fs::path(run_.Settings().Folder) / "media";
    // The copy is named by MediaKey, so two objects with the same file name never overwrite each
    // other.
    c.file = MediaKey(m) + "." + ext;
    {
      std::ofstream out(folder / c.file, std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      // A failed write clears the name and leaves the state Missing, so no link points to a
      // partial file.
      if (!out) {
        c.file.clear();
        return;
      }
    }
    c.state = MediaCopy::State::Copied;
    // A thumbnail is always a ".jpg". A file that gd cannot read stays Copied and is linked as a
    // plain file.
    const std::string thumb = MediaKey(m) + ".jpg";
    if (WriteThumbnail(*bytes, folder / "thumb" / thumb)) {
      c.thumb = thumb;
      c.state = MediaCopy::State::Thumbnail;
    }
  }

  // The media object as a page shows it: its thumbnail linked to the file, a link to a file
  // that is no image, or its name when the file was not found.
  static std::string MediaLinkHtml(const db::MediaRow& m, const MediaCopy& c, std::string_view up) {
    std::string title(Trim(m.Title));
    // Without a title, the last component of the stored file path is shown.
    if (title.empty()) title = fs::path(std::string(Trim(m.File))).filename().string();
    switch (c.state) {
      case MediaCopy::State::Thumbnail:
        // up is "" on the gallery page at the site root and kUp on person pages. The two-argument
        // HtmlEscape is the form used here for every attribute value.
        return "<a href=\"" + std::string(up) + "media/" + HtmlEscape(c.file, true) +
               "\"><img src=\"" + std::string(up) + "media/thumb/" + HtmlEscape(c.thumb, true) +
               "\" alt=\"" + HtmlEscape(title, true) + "\" loading=\"lazy\"></a>";
      case MediaCopy::State::Copied:
        return "<a class=\"file\" href=\"" + std::string(up) + "media/" + HtmlEscape(c.file, true) +
               "\">" + HtmlEscape(title) + "</a>";
      case MediaCopy::State::Missing:
        break;
    }
    return "<span class=\"file missing\">" + HtmlEscape(title) + "</span>";
  }

  // --- the person pages ---
  struct Footnotes {
    // The citations of one record, in order. Position plus one is a citation's number, both in
    // RefsOf and in the list that WriteFootnotes writes.
    std::vector<db::CitationRow> rows;
    // The references of the lines a citation stands under, "<sup>..." for each.
    std::string RefsOf(long long recNo, long long lineNo) const {
      std::string refs;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].RecNo != recNo || rows[i].OwnerLineNo != lineNo) continue;
        // The id "RecNo-LineNo" ties the "ref-" mark to its "cite-" list item, in both directions.
        const std::string id = std::to_string(rows[i].RecNo) + "-" + std::to_string(rows[i].LineNo);
        refs += "<sup id=\"ref-" + id + "\"><a href=\"#cite-" + id + "\">[" +
                std::to_string(i + 1) + "]</a></sup>";
      }
      return refs;
    }
  };

  void PersonPages() {
    // Walks people_ in RIN order and merges two streams that must also come in ascending RIN
    // order. Rows of a lower RIN are skipped, and rows of the same RIN are gathered for that
    // person's page.
    db::FactStream facts(db_, false);
    db::NameStream names(db_);
    db::FactRow fact;
    db::NameRow name;
    bool haveFact = facts.Next(fact), haveName = names.Next(name);
    long long done = 0;
    for (const PeopleBook::Entry& e : people_.Entries()) {
      // Cancel is checked once per 1024 people, whenever the low ten bits of the count are zero.
      if ((++done & 1023) == 0 && run_.CancelPressed()) return;
      std::vector<db::FactRow> own;
      std::vector<db::NameRow> ownNames;
      while (haveFact && fact.Rin < e.rin) haveFact = facts.Next(fact);
      // Facts and names of RINs that are not in the book are passed over by the loop above and
      // never reach a page.
      while (haveFact && fact.Rin == e.rin) {
        own.push_back(fact);
        haveFact = facts.Next(fact);
      }
      while (haveName && name.Rin < e.rin) haveName = names.Next(name);
      while (haveName && name.Rin == e.rin) {
        ownNames.push_back(name);
        haveName = names.Next(name);
      }
      PersonPage(e, own, ownNames);
    }
  }

  void FactRows(const std::vector<db::FactRow>& facts, const Footnotes& notes,
                const std::vector<db::NoteRow>& factNotes, bool family) {
    if (facts.empty()) return;
    run_.WriteHTMLLine("<table class=\"events\"><thead><tr><th scope=\"col\">" + W("site.event") +
                       "</th><th scope=\"col\">" + W("site.date") + "</th><th scope=\"col\">" +
                       W("site.place") + "</th><th scope=\"col\">" + W("site.details") +
                       "</th></tr></thead><tbody>");
    for (const db::FactRow& f : facts) {
      // Only a person's own facts are counted here. Family facts are counted once, in Family.
      if (!family) ++stats_.events;
      // SortKey is read as a Julian Day Number: a fact on day 2451545 adds to decade 2000. A
      // SortKey of 0 or less adds no decade.
      if (!family && f.SortKey > 0) ++decades_[YearOfDay(f.SortKey) / 10 * 10];
      std::string place;
      // Only a place with a number above zero has a page to link to.
      if (f.PlaceNo > 0) {
        place = "<a href=\"" + std::string(kUp) + PlacePagePath(f.PlaceNo) + "\">" +
                HtmlEscape(Trim(f.Place)) + "</a>";
      } else {
        place = HtmlEscape(Trim(f.Place));
      }
      std::vector<std::string> details;
      // A bare "Y" value is not shown as a detail.
      if (!Trim(f.Value).empty() && f.Value != "Y") details.push_back(Multiline(f.Value));
      // TYPE is shown among the details only when the tag has its own phrase. Otherwise EventName
      // already uses TYPE as the event's name.
      if (!Trim(f.Type).empty() && Words().Has("event." + f.Tag)) {
        details.push_back(HtmlEscape(Trim(f.Type)));
      }
      if (!Trim(f.Age).empty()) {
        details.push_back(Words().Format("site.age", {HtmlEscape(Trim(f.Age))}));
      }
      if (!Trim(f.HusbAge).empty()) {
        details.push_back(Words().Format("site.age.husband", {HtmlEscape(Trim(f.HusbAge))}));
      }
      if (!Trim(f.WifeAge).empty()) {
        details.push_back(Words().Format("site.age.wife", {HtmlEscape(Trim(f.WifeAge))}));
      }
      if (!Trim(f.Cause).empty()) {
        details.push_back(Words().Format("site.cause", {HtmlEscape(Trim(f.Cause))}));
      }
      if (!Trim(f.Address).empty()) details.push_back(HtmlEscape(Trim(f.Address)));
      if (!Trim(f.Agency).empty()) details.push_back(HtmlEscape(Trim(f.Agency)));
      // Each note owned by this fact's line joins its details, and PersonPage leaves those same
      // notes out of the record's own notes.
      for (const db::NoteRow& n : factNotes) {
        if (n.OwnerLineNo == f.LineNo && !Trim(n.Text).empty()) {
          details.push_back("<span class=\"note\">" + Multiline(n.Text) + "</span>");
        }
      }
      std::string joined;
      for (std::size_t i = 0; i < details.size(); ++i) joined += (i > 0 ? "; " : "") + details[i];
      // The row id "fRecNo-LineNo" is a link target. RefsOf adds the citation marks after the
      // event name.
      run_.WriteHTMLLine("<tr id=\"f" + std::to_string(f.RecNo) + "-" + std::to_string(f.LineNo) +
                         "\"><td>" + EventName(f.Tag, f.Type) + notes.RefsOf(f.RecNo, f.LineNo) +
                         "</td><td>" + ShownDate(f.Date) + "</td><td>" + place + "</td><td>" +
                         joined + "</td></tr>");
    }
    run_.WriteHTMLLine("</tbody></table>");
  }

  void PersonPage(const PeopleBook::Entry& e, const std::vector<db::FactRow>& facts,
                  const std::vector<db::NameRow>& names) {
    const long long rin = e.rin;
    run_.OpenPage(PersonPagePath(rin));
    // The page sits two folders down, so its way to the site's folder is kUp.
    NavPart(run_, &PageNav::root, std::string(kUp));
    const std::string shownName = std::string(people_.Name(e));
    run_.SetTitle(shownName);
    run_.HtmlHead();
    if (!people_.Years(e).empty()) {
      run_.WriteHTMLLine("<p class=\"lead years\">" + std::string(people_.Years(e)) + "</p>");
    }
    // 0 when the RIN has no record number, which leaves citations, notes and media empty.
    const long long recNo = indiRecs_.Of(rin);
    std::vector<std::string> words;
    // A hidden person's page shows the name, the years and the withheld line, then only the family
    // links.
    if (e.hidden) {
      run_.WriteHTMLLine("<p class=\"withheld\">" + W("site.withheld") + "</p>");
    } else {
      Footnotes notes;
      std::vector<db::NoteRow> recordNotes;
      std::vector<db::MediaRow> media;
      if (recNo > 0) {
        notes.rows = details_.Citations(recNo);
        recordNotes = details_.Notes(recNo);
        media = details_.Media(recNo);
      }
      // Names.
      if (!names.empty()) {
        run_.WriteHTMLLine("<section class=\"names\"><h2>" + W("site.names") + "</h2><ul>");
        for (const db::NameRow& n : names) {
          std::string full = std::string(Trim(n.Given));
          // Given name, prefix, surname and suffix are joined by single spaces, skipping blank
          // parts. The NAME text is used only when all of them are blank.
          for (std::string_view part : {std::string_view(n.SurnamePrefix),
                                        std::string_view(n.Surname), std::string_view(n.Suffix)}) {
            if (!Trim(part).empty()) full += (full.empty() ? "" : " ") + std::string(Trim(part));
          }
          if (full.empty()) full = Trim(n.Name);
          std::string line = "<li>" + HtmlEscape(full);
          if (!Trim(n.Nickname).empty())
            line += " \u201c" + HtmlEscape(Trim(n.Nickname)) + "\u201d";
          if (!Trim(n.Type).empty())
            line += " <span class=\"kind\">(" + HtmlEscape(Trim(n.Type)) + ")</span>";
          // Variant is shown untrimmed whenever it is non-empty.
          if (!n.Variant.empty())
            line += " <span class=\"kind\">(" + HtmlEscape(n.Variant) + ")</span>";
          run_.WriteHTMLLine(line + "</li>");
          // Search words come from every recorded name, folded for search, so any of them finds
          // the page.
          for (const std::string* part : {&n.Given, &n.Surname, &n.Nickname, &n.Name}) {
            SearchWords(common::FoldForSearch(*part), words);
          }
        }
        run_.WriteHTMLLine("</ul></section>");
      }
      // Facts.
      if (!facts.empty()) {
        run_.WriteHTMLLine("<section class=\"facts\"><h2>" + W("site.events") + "</h2>");
        FactRows(facts, notes, recordNotes, false);
        run_.WriteHTMLLine("</section>");
      }
      // Media.
      if (!media.empty()) {
        run_.WriteHTMLLine("<section class=\"media\"><h2>" + W("site.media") +
                           "</h2><ul class=\"gallery\">");
        for (const db::MediaRow& m : media) {
          auto it = media_.find(MediaKey(m));
          // An object that the gallery scan did not meet gets a default, Missing copy and shows as
          // its name only.
          const MediaCopy none;
          run_.WriteHTMLLine(
              "<li>" + MediaLinkHtml(m, it == media_.end() ? none : it->second, kUp) + "</li>");
        }
        run_.WriteHTMLLine("</ul></section>");
      }
      // Notes of the record itself (those of a fact are beside it).
      std::set<long long> factLines;
      // The lines that carry facts. Notes and citations under them are shown in the facts table
      // and left out below.
      for (const db::FactRow& f : facts) factLines.insert(f.LineNo);
      bool open = false;
      for (const db::NoteRow& n : recordNotes) {
        if (factLines.count(n.OwnerLineNo) != 0 || Trim(n.Text).empty()) continue;
        // The section opens only at the first note to show, so a person without notes gets no
        // empty heading.
        if (!open) run_.WriteHTMLLine("<section class=\"notes\"><h2>" + W("site.notes") + "</h2>");
        open = true;
        run_.WriteHTMLLine("<p>" + Multiline(n.Text) + "</p>");
      }
      if (open) run_.WriteHTMLLine("</section>");
      // Citations that stand under no fact are referred to from here.
      std::string loose;
      for (const db::CitationRow& c : notes.rows) {
        if (factLines.count(c.OwnerLineNo) == 0 &&
            loose.find("ref-" + std::to_string(c.RecNo) + "-" + std::to_string(c.LineNo) + "\"") ==
                std::string::npos) {
          loose += notes.RefsOf(c.RecNo, c.OwnerLineNo);
        }
      }
      Family(rin, notes, loose);
      Pedigree(rin);
      // The list goes last. The marks in the facts table and the loose marks in the family section
      // point down to it.
      if (!notes.rows.empty()) WriteFootnotes(notes);
    }
    if (!e.hidden) {
      // A person whose names gave no words is found by the shown name.
      if (words.empty()) SearchWords(common::FoldForSearch(shownName), words);
      // The entry carries the shown name unescaped and the page path from the site's folder.
      search_.Add(shownName, std::string(people_.Years(e)), PersonPagePath(rin), words);
    }
    // A hidden person's page still shows the family links, with no sources.
    if (e.hidden) Family(rin, Footnotes{}, {});
    run_.HtmlFoot();
    run_.ClosePage();
  }

  void WriteFootnotes(const Footnotes& notes) {
    // Items come in rows order, so the n-th item matches the "[n]" marks from RefsOf.
    run_.WriteHTMLLine("<section class=\"sources\"><h2>" + W("site.sources") +
                       "</h2><ol class=\"footnotes\">");
    std::set<std::string> seen;
    for (const db::CitationRow& c : notes.rows) {
      const std::string id = std::to_string(c.RecNo) + "-" + std::to_string(c.LineNo);
      std::string line = "<li id=\"cite-" + id + "\">";
      auto title = sourceTitles_.find(c.SourceRecNo);
      // A known source links to its page. The "#c" anchor is added only when that page lists the
      // citation.
      if (c.SourceRecNo > 0 && title != sourceTitles_.end()) {
        line += "<a href=\"" + std::string(kUp) + SourcePagePath(c.SourceRecNo) +
                (Listed(c) ? "#c" + id : std::string()) + "\">" + HtmlEscape(title->second) +
                "</a>";
      } else if (!Trim(c.Text).empty() && c.SourceXRef.empty()) {
        // With no source XRef at all, the citation's own text stands in for the source. With one,
        // the text follows after a line break further down.
        line += Multiline(c.Text);
      } else {
        line += HtmlEscape(c.SourceXRef);
      }
      if (!Trim(c.Page).empty()) line += ", " + HtmlEscape(Trim(c.Page));
      if (!Trim(c.Date).empty()) line += ", " + ShownDate(c.Date);
      if (!Trim(c.Quality).empty())
        line += " " + Words().Format("site.quality", {HtmlEscape(Trim(c.Quality))});
      if (!c.SourceXRef.empty() && !Trim(c.Text).empty()) line += "<br>" + Multiline(c.Text);
      // The back arrow returns to the citation's "ref-" mark.
      line += " <a class=\"back\" href=\"#ref-" + id + "\" aria-label=\"" + W("site.back") +
              "\">\u21a9</a></li>";
      run_.WriteHTMLLine(line);
    }
    run_.WriteHTMLLine("</ol></section>");
  }

  void Family(long long rin, const Footnotes& notes, const std::string& loose) {
    // Parents and siblings come first, as a definition list. Then there is one section for each
    // family where the person is husband, then one for each family where they are wife.
    run_.WriteHTMLLine("<section class=\"family\"><h2>" + W("site.family") +
                       "</h2><dl class=\"facts\">");
    if (!loose.empty()) {
      run_.WriteHTMLLine("<dt>" + W("site.sources") + "</dt><dd>" + loose + "</dd>");
    }
    if (auto parents = links_->ParentsOf(rin)) {
      for (long long p : {parents->husb, parents->wife}) {
        if (p != 0)
          run_.WriteHTMLLine("<dt>" + W("site.parent") + "</dt><dd>" + PersonLink(p, kUp) +
                             "</dd>");
      }
    }
    if (auto family = links_->ParentFamilyOf(rin)) {
      std::string siblings;
      // The other children of the parents' family, each linked even when hidden, since their page
      // only says withheld.
      for (long long s : links_->ChildrenOf(*family)) {
        if (s == rin) continue;
        siblings += (siblings.empty() ? "" : ", ") + PersonLink(s, kUp);
      }
      if (!siblings.empty())
        run_.WriteHTMLLine("<dt>" + W("site.siblings") + "</dt><dd>" + siblings + "</dd>");
    }
    run_.WriteHTMLLine("</dl>");
    for (bool asHusband : {true, false}) {
      for (std::uint32_t at : links_->FamiliesOf(rin, asHusband)) {
        const db::FamilyLinks::Family& f = links_->FamilyAt(at);
        // The spouse is the other partner. 0 shows "person.unknown".
        const long long spouse = asHusband ? f.wife : f.husb;
        run_.WriteHTMLLine(
            "<section class=\"spouse-family\"><h3>" + W("person.spouse") + ": " +
            (spouse != 0 ? PersonLink(spouse, kUp) : HtmlEscape(W("person.unknown"))) + "</h3>");
        // A family's events and sources show only when both spouses and the person are shown. Its
        // children are listed in every case.
        if (Shown(f.husb) && Shown(f.wife) && Shown(rin)) {
          const long long famRec = famRecs_.Of(f.mrin);
          Footnotes famNotes;
          std::vector<db::NoteRow> famNoteRows;
          if (famRec > 0) {
            famNotes.rows = details_.Citations(famRec);
            famNoteRows = details_.Notes(famRec);
          }
          // A family's events count once, on the page of the first spouse.
          const bool counts = asHusband || f.husb == 0;
          std::vector<db::FactRow> facts = details_.FamilyFacts(f.mrin);
          // counts is true in the husband's pass, or in the wife's pass when there is no husband,
          // so a family is never counted from both spouses' pages.
          if (counts) {
            stats_.events += static_cast<long long>(facts.size());
            for (const db::FactRow& fact : facts) {
              if (fact.SortKey > 0) ++decades_[YearOfDay(fact.SortKey) / 10 * 10];
            }
          }
          // family true, so FactRows does not count these events again.
          FactRows(facts, famNotes, famNoteRows, true);
          // The family's citations that stand under no event are referred to here.
          std::set<long long> lines;
          for (const db::FactRow& fact : facts) lines.insert(fact.LineNo);
          std::string refs;
          // The same check against repeated marks as for the person's own loose citations.
          for (const db::CitationRow& c : famNotes.rows) {
            if (lines.count(c.OwnerLineNo) == 0 &&
                refs.find("ref-" + std::to_string(c.RecNo) + "-" + std::to_string(c.LineNo) +
                          "\"") == std::string::npos) {
              refs += famNotes.RefsOf(c.RecNo, c.OwnerLineNo);
            }
          }
          if (!refs.empty())
            run_.WriteHTMLLine("<p class=\"refs\">" + W("site.sources") + ": " + refs + "</p>");
          // Each family's list sits inside its own section, numbered from 1 again. The cite- ids
          // stay distinct because they carry the citation's RecNo and LineNo.
          if (!famNotes.rows.empty()) WriteFootnotes(famNotes);
        }
        std::string children;
        for (long long c : links_->ChildrenOf(f.mrin)) {
          children += "<li>" + PersonLink(c, kUp) + "</li>";
        }
        if (!children.empty()) {
          run_.WriteHTMLLine("<h4>" + W("site.children") + "</h4><ul>" + children + "</ul>");
        }
        run_.WriteHTMLLine("</section>");
      }
    }
    run_.WriteHTMLLine("</section>");
    (void)notes;
  }

  // Four generations as an inline SVG: the person on the left, each generation a column, every
  // box a link to the person's page.
  void Pedigree(long long rin) {
    // Four columns of 200-unit boxes with 24-unit gaps and eight rows of 40 units make a view box
    // of 872 by 320.
    constexpr int kBoxW = 200, kBoxH = 34, kGapX = 24, kRowH = 40;
    // Slot n's parents go to 2n and 2n + 1. Slot 0 is unused, and a value of 0 means nobody.
    std::array<long long, 16> slot{};  // Ahnentafel numbers 1 .. 15
    slot[1] = rin;
    // Parents are looked up only for slots 1 to 7, which fills up to slot 15, the
    // great-grandparents.
    for (int n = 1; n < 8; ++n) {
      if (slot[static_cast<std::size_t>(n)] == 0) continue;
      if (auto parents = links_->ParentsOf(slot[static_cast<std::size_t>(n)])) {
        slot[static_cast<std::size_t>(2 * n)] = parents->husb;
        slot[static_cast<std::size_t>(2 * n + 1)] = parents->wife;
      }
    }
    const int width = 4 * kBoxW + 3 * kGapX, height = 8 * kRowH;
    run_.WriteHTMLLine("<section class=\"pedigree\"><h2>" + W("site.pedigree") + "</h2>");
    run_.WriteHTMLLine("<svg class=\"pedigree\" viewBox=\"0 0 " + std::to_string(width) + " " +
                       std::to_string(height) + "\" role=\"img\" aria-label=\"" +
                       W("site.pedigree") + "\">");
    for (int n = 1; n < 16; ++n) {
      const long long who = slot[static_cast<std::size_t>(n)];
      if (who == 0) continue;
      int gen = 0;
      while ((2 << gen) <= n) ++gen;
      // gen is the column: slot 1 is column 0, slots 2–3 column 1, slots 4–7 column 2, and slots
      // 8–15 column 3.
      const int first = 1 << gen, count = 1 << gen;
      const int rowsPer = 8 / count;
      const int x = gen * (kBoxW + kGapX);
      // Each of the 2^gen boxes in a column gets 8 / 2^gen rows and sits centred in them. Example
      // n = 5: gen 2 and rowsPer 2, so x = 448 and y = 80 + 23 = 103.
      const int y = (n - first) * rowsPer * kRowH + (rowsPer * kRowH - kBoxH) / 2;
      // The line runs from the child's right edge to half the gap, then down or up, then into the
      // parent's box. Example n = 5: the child is 2, so cx = 424 and cy = 80, giving "M424 80 H436
      // V120 H448".
      if (n > 1) {
        const int child = n / 2;
        int cg = gen - 1;
        const int cRows = 8 / (1 << cg);
        const int cx = cg * (kBoxW + kGapX) + kBoxW;
        const int cy = (child - (1 << cg)) * cRows * kRowH + cRows * kRowH / 2;
        run_.WriteHTMLLine("<path class=\"line\" d=\"M" + std::to_string(cx) + " " +
                           std::to_string(cy) + " H" + std::to_string(cx + kGapX / 2) + " V" +
                           std::to_string(y + kBoxH / 2) + " H" + std::to_string(x) + "\"/>");
      }
      const PeopleBook::Entry* e = people_.Find(who);
      // A slot RIN that is not in the book shows "person.unknown" with no years and sex U.
      std::string name = HtmlEscape(e != nullptr ? people_.Name(*e) : W("person.unknown"));
      std::string years = e != nullptr ? std::string(people_.Years(*e)) : std::string();
      const char sex = e != nullptr ? e->sex : 'U';
      std::string box =
          "<rect class=\"box sex-" + std::string(1, sex) + "\" x=\"" + std::to_string(x) +
          "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(kBoxW) + "\" height=\"" +
          std::to_string(kBoxH) + "\" rx=\"4\"/><text x=\"" + std::to_string(x + 6) + "\" y=\"" +
          std::to_string(y + 14) + "\">" + name + "</text><text class=\"years\" x=\"" +
          std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 29) + "\">" + years + "</text>";
      // The person's own box (n = 1) and unknown people carry no link.
      if (n > 1 && e != nullptr) {
        box = "<a href=\"" + std::string(kUp) + PersonPagePath(who) + "\">" + box + "</a>";
      }
      run_.WriteHTMLLine(box);
    }
    run_.WriteHTMLLine("</svg></section>");
  }

  // --- the source pages ---
  void SourceHead(const db::SourceRow& s) {
    // Counts the source and leaves a <ul> open for SourceCitation, which SourceFoot closes.
    ++stats_.sources;
    run_.OpenPage(SourcePagePath(s.RecNo));
    NavPart(run_, &PageNav::root, std::string(kUp));
    // sourceTitles_ holds every source from the same scan. operator[] would add an empty title for
    // a RecNo it lacks.
    run_.SetTitle(sourceTitles_[s.RecNo]);
    run_.HtmlHead();
    run_.WriteHTMLLine("<dl class=\"facts\">");
    auto item = [&](std::string_view key, std::string_view text) {
      if (!Trim(text).empty()) {
        run_.WriteHTMLLine("<dt>" + W(key) + "</dt><dd>" + Multiline(text) + "</dd>");
      }
    };
    item("site.source.author", s.Author);
    item("site.source.publication", s.Publication);
    item("site.source.abbreviation", s.Abbreviation);
    item("site.source.repository", s.RepoName);
    item("site.source.address", s.RepoAddress);
    item("site.source.call", s.CallNumber);
    item("site.source.text", s.Text);
    run_.WriteHTMLLine("</dl>");
    run_.WriteHTMLLine("<h2>" + W("site.source.cited") + "</h2><ul class=\"citations\">");
  }

  void SourceFoot(long long more) {
    run_.WriteHTMLLine("</ul>");
    // The "more" line appears only when citations were left off.
    if (more > 0) run_.WriteHTMLLine("<p>" + Words().Count("site.more", more) + "</p>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  void SourceCitation(const db::SourceCitationRow& r) {
    const db::CitationRow& c = r.Citation;
    const std::string id = std::to_string(c.RecNo) + "-" + std::to_string(c.LineNo);
    // The item id "cRecNo-LineNo" is the anchor that a footnote links to when Listed holds.
    std::string line = "<li id=\"c" + id + "\">";
    long long page = 0;
    bool withheld = false;
    // An INDI citation goes to that person's page. A FAM citation goes to the husband's page, or
    // the wife's when there is no husband, and is withheld when either spouse is hidden.
    if (r.RecordTag == "INDI") {
      page = r.Rin;
      withheld = !Shown(r.Rin);
    } else if (r.RecordTag == "FAM") {
      if (auto at = links_->FamilyOf(r.Rin)) {
        const auto& f = links_->FamilyAt(*at);
        page = f.husb != 0 ? f.husb : f.wife;
        withheld = !Shown(f.husb) || !Shown(f.wife);
      }
    }
    // A withheld entry shows neither the page nor the citation text.
    if (withheld) {
      line += HtmlEscape(W("site.withheld.short"));
    } else if (page != 0 && people_.Find(page) != nullptr) {
      std::string what = r.FactTag.empty() ? W("site.record") : EventName(r.FactTag, "");
      line += what + ": <a href=\"" + std::string(kUp) + PersonPagePath(page) + "#cite-" + id +
              "\">" + HtmlEscape(people_.Name(*people_.Find(page))) + "</a>";
      if (!Trim(r.FactDate).empty()) line += ", " + ShownDate(r.FactDate);
    } else {
      // With no page to link, the record's tag stands alone.
      line += HtmlEscape(r.RecordTag);
    }
    if (!withheld) {
      if (!Trim(c.Page).empty()) line += " \u2014 " + HtmlEscape(Trim(c.Page));
      if (!Trim(c.Text).empty()) line += "<br>" + Multiline(c.Text);
    }
    run_.WriteHTMLLine(line + "</li>");
  }

  // The source pages, written as the citations stream by in the order of their sources.
  void SourcePages() {
    std::vector<db::SourceRow> sources;
    // Both scans must come in ascending source RecNo. Sources below the current citation's source
    // get an empty page first, and sources left after the scan get one at the end.
    db::ScanSources(db_, [&](const db::SourceRow& s) { sources.push_back(s); });
    std::size_t next = 0;    // the next source without a page
    long long open = 0;      // the source whose page is open; -1 for a citation of no source
    std::size_t listed = 0;  // citations on the open page
    long long more = 0;      // and those left off it
    auto finish = [&] {
      if (open > 0) SourceFoot(more);
      open = 0;
    };
    db::ScanSourceCitations(db_, [&](const db::SourceCitationRow& r) {
      const long long source = r.Citation.SourceRecNo;
      // On a new source, the open page is closed, sources that were passed over get their empty
      // pages, and the new source's page is opened.
      if (source != open) {
        finish();
        while (next < sources.size() && sources[next].RecNo < source) {
          SourceHead(sources[next++]);
          SourceFoot(0);
        }
        if (next < sources.size() && sources[next].RecNo == source) {
          SourceHead(sources[next++]);
          open = source;
        } else {
          // A citation whose source is no known source record is skipped, together with the
          // citations after it, until the source changes.
          open = -1;
        }
        listed = 0;
        more = 0;
      }
      if (open < 0) return;
      // After kListedAtMost citations only the count grows, and it is shown in the "more" line.
      if (listed < kListedAtMost) {
        SourceCitation(r);
        ++listed;
      } else {
        ++more;
      }
    });
    // Closes the page of the last source cited.
    finish();
    while (next < sources.size()) {
      SourceHead(sources[next++]);
      SourceFoot(0);
    }
    std::vector<std::pair<std::string, long long>> index;
    for (const db::SourceRow& s : sources) index.emplace_back(sourceTitles_[s.RecNo], s.RecNo);
    // The index is sorted by CompareText on the titles.
    std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) {
      return common::CompareText(a.first, b.first) < 0;
    });
    run_.OpenPage("sources.html");
    run_.SetTitle(W("site.sources"));
    run_.HtmlHead();
    run_.WriteHTMLLine("<ul class=\"names\">");
    for (const auto& [title, recNo] : index) {
      run_.WriteHTMLLine("<li><a href=\"" + SourcePagePath(recNo) + "\">" + HtmlEscape(title) +
                         "</a></li>");
    }
    run_.WriteHTMLLine("</ul>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  // How many citations each source has, and the last its page lists (the first kListedAtMost
  // of each, in file order).
  void ReadSourceCitations() {
    // Counts every citation for the statistics. For each source it keeps the last of the first
    // kListedAtMost in scan order.
    db::ScanCitationKeys(db_, [&](long long source, long long recNo, long long lineNo) {
      ++stats_.citations;
      CitedSource& cited = cited_[source];
      // With kListedAtMost at 5000, the 5001st citation and later ones raise count but leave last
      // as it was.
      if (++cited.count <= kListedAtMost) cited.last = {recNo, lineNo};
    });
  }

  // Whether the source page lists the citation (and so has its anchor).
  bool Listed(const db::CitationRow& c) const {
    auto it = cited_.find(c.SourceRecNo);
    // A citation counts as listed when its (RecNo, LineNo) is at or before the last one listed.
    // This matches the pages only when both scans give a source's citations in ascending (RecNo,
    // LineNo) order.
    return it != cited_.end() && std::make_pair(c.RecNo, c.LineNo) <= it->second.last;
  }

  // --- the place pages ---
  struct PlaceEvent {
    // For a family event this holds the family's MRIN, looked up through FamilyOf.
    std::int32_t rin;
    std::int32_t day;  // Julian Day Number, 0 without a date
    // An index into the tags vector of PlacePages.
    std::uint16_t tag;
    bool family;
  };

  void PlacePages() {
    // Two passes. The event scan gathers, for each place, the events of shown people and families.
    // The place scan then writes one page per place, followed by the index.
    std::unordered_map<long long, std::vector<PlaceEvent>> events;
    std::unordered_map<long long, std::size_t> moreOf;
    std::vector<std::string> tags;
    std::unordered_map<std::string, std::uint16_t> tagNo;
    db::ScanPlaceEvents(db_, [&](const db::PlaceEventRow& r) {
      // A family event needs a family that is found and no hidden spouse. A person's event needs a
      // shown person.
      if (r.OnFamily) {
        auto at = links_->FamilyOf(r.Rin);
        if (!at) return;
        const auto& f = links_->FamilyAt(*at);
        if (!Shown(f.husb) || !Shown(f.wife)) return;
      } else if (!Shown(r.Rin)) {
        return;
      }
      auto& list = events[r.PlaceNo];
      // Beyond kListedAtMost events per place, only the count grows.
      if (list.size() >= kListedAtMost) {
        ++moreOf[r.PlaceNo];
        return;
      }
      // Tags are interned: each distinct tag gets the next number and is stored once in tags, so
      // an event keeps only a 16-bit index.
      auto [it, added] = tagNo.emplace(r.Tag, static_cast<std::uint16_t>(tags.size()));
      if (added) tags.push_back(r.Tag);
      list.push_back({static_cast<std::int32_t>(r.Rin), static_cast<std::int32_t>(r.SortKey),
                      it->second, r.OnFamily});
    });
    std::vector<std::pair<std::string, long long>> index;
    db::ScanPlaces(db_, [&](const db::PlaceRow& p) {
      // A place that only withheld people's events name is itself withheld.
      if (run_.HidesAnyone() && !events.contains(p.PlaceNo) && !moreOf.contains(p.PlaceNo)) return;
      // Counted only after the check above, so withheld places are left out of the statistics.
      ++stats_.places;
      index.emplace_back(p.Place, p.PlaceNo);
      run_.OpenPage(PlacePagePath(p.PlaceNo));
      NavPart(run_, &PageNav::root, std::string(kUp));
      run_.SetTitle(std::string(Trim(p.Place)).empty() ? W("site.place")
                                                       : std::string(Trim(p.Place)));
      run_.HtmlHead();
      // The jurisdictions from the widest to the narrowest.
      std::vector<std::string> parts;
      std::string_view rest = p.Jurisdictions;
      while (true) {
        // Split at '|', dropping blank parts. The parts are written in reverse, last part first,
        // and only when there are two or more of them.
        const std::size_t bar = rest.find('|');
        if (!Trim(rest.substr(0, bar)).empty()) parts.emplace_back(Trim(rest.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
      }
      if (parts.size() > 1) {
        std::string path =
            "<nav aria-label=\"" + W("site.jurisdictions") + "\"><ol class=\"path\">";
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
          path += "<li>" + HtmlEscape(*it) + "</li>";
        run_.WriteHTMLLine(path + "</ol></nav>");
      }
      // A map link is written only when both coordinates are present. They are escaped but
      // otherwise used as stored.
      if (!p.Latitude.empty() && !p.Longitude.empty()) {
        run_.WriteHTMLLine(
            "<p class=\"map\">" + W("site.coordinates") +
            ": <a href=\"https://www.openstreetmap.org/?mlat=" + HtmlEscape(p.Latitude, true) +
            "&amp;mlon=" + HtmlEscape(p.Longitude, true) + "\">" + HtmlEscape(p.Latitude) + ", " +
            HtmlEscape(p.Longitude) + "</a></p>");
      }
      auto& list = events[p.PlaceNo];
      // Sorted by day, with undated events (0) last. The sort is stable, so events on the same day
      // keep their scan order.
      std::stable_sort(list.begin(), list.end(), [](const PlaceEvent& a, const PlaceEvent& b) {
        return (a.day == 0 ? INT32_MAX : a.day) < (b.day == 0 ? INT32_MAX : b.day);
      });
      if (!list.empty()) {
        run_.WriteHTMLLine("<table class=\"events\"><thead><tr><th scope=\"col\">" +
                           W("site.year") + "</th><th scope=\"col\">" + W("site.event") +
                           "</th><th scope=\"col\">" + W("site.who") + "</th></tr></thead><tbody>");
        for (const PlaceEvent& ev : list) {
          std::string who;
          // A family event names both spouses, joined by "&amp;".
          if (ev.family) {
            if (auto at = links_->FamilyOf(ev.rin)) {
              const auto& f = links_->FamilyAt(*at);
              for (long long s : {static_cast<long long>(f.husb), static_cast<long long>(f.wife)}) {
                if (s != 0) who += (who.empty() ? "" : " &amp; ") + PersonLink(s, kUp);
              }
            }
          } else {
            who = PersonLink(ev.rin, kUp);
          }
          // The year column is empty for an undated event.
          run_.WriteHTMLLine(
              "<tr><td>" + (ev.day > 0 ? std::to_string(YearOfDay(ev.day)) : std::string()) +
              "</td><td>" + EventName(tags[ev.tag], "") + "</td><td>" + who + "</td></tr>");
        }
        run_.WriteHTMLLine("</tbody></table>");
      }
      if (auto m = moreOf.find(p.PlaceNo); m != moreOf.end()) {
        run_.WriteHTMLLine("<p>" + Words().Count("site.more", static_cast<long long>(m->second)) +
                           "</p>");
      }
      // The list's memory is released once its page is written.
      list.clear();
      list.shrink_to_fit();
      run_.HtmlFoot();
      run_.ClosePage();
    });
    std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) {
      return common::CompareText(a.first, b.first) < 0;
    });
    run_.OpenPage("places.html");
    run_.SetTitle(W("site.places"));
    run_.HtmlHead();
    run_.WriteHTMLLine("<ul class=\"names\">");
    for (const auto& [name, no] : index) {
      run_.WriteHTMLLine("<li><a href=\"" + PlacePagePath(no) + "\">" + HtmlEscape(name) +
                         "</a></li>");
    }
    run_.WriteHTMLLine("</ul>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  // --- the surname list and the index of names ---
  void Lists() {
    // The surname list and the index are written by the shared modern list writer, numbered by
    // NumberIndividuals, with every person link pointing to the site's person pages.
    const db::SequenceNumbers numbers = db::NumberIndividuals(db_);
    FamPages pages;
    pages.prefix = run_.Prefix();
    pages.extension = run_.Extension();
    pages.numbers = &numbers;
    pages.personHref = [](long long rin) { return PersonPagePath(rin); };
    ModernSurnameList(run_, pages, false);
  }

  // --- statistics ---
  static std::string BarChart(const std::vector<std::pair<std::string, long long>>& bars,
                              std::string_view label) {
    // most starts at 1, so a chart of zeros divides by 1. Bars scale to 160 units: with most 50, a
    // count of 20 gives height 64 at y 96.
    long long most = 1;
    for (const auto& b : bars) most = std::max(most, b.second);
    constexpr int kBarW = 28, kH = 160;
    // At least one bar's width, so an empty chart still has a positive view box.
    const int width = std::max<int>(1, static_cast<int>(bars.size())) * kBarW;
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(kH + 40) + "\" role=\"img\" aria-label=\"" +
                      HtmlEscape(label, true) + "\">";
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const int h = static_cast<int>(bars[i].second * kH / most);
      const int x = static_cast<int>(i) * kBarW;
      svg += "<rect class=\"bar\" x=\"" + std::to_string(x + 3) + "\" y=\"" +
             std::to_string(kH - h) + "\" width=\"" + std::to_string(kBarW - 6) + "\" height=\"" +
             std::to_string(h) + "\"><title>" + HtmlEscape(bars[i].first) + ": " +
             GroupedCount(bars[i].second) + "</title></rect><text class=\"axis\" x=\"" +
             std::to_string(x + kBarW / 2) + "\" y=\"" + std::to_string(kH + 14) +
             "\" transform=\"rotate(60 " + std::to_string(x + kBarW / 2) + " " +
             std::to_string(kH + 14) + ")\">" + HtmlEscape(bars[i].first) + "</text>";
    }
    return svg + "</svg>";
  }

  void Statistics() {
    run_.OpenPage("stats.html");
    run_.SetTitle(W("site.statistics"));
    run_.HtmlHead();
    run_.WriteHTMLLine("<dl class=\"facts\">");
    auto item = [&](std::string_view key, long long n) {
      run_.WriteHTMLLine("<dt>" + W(key) + "</dt><dd>" + GroupedCount(n) + "</dd>");
    };
    item("site.stats.people", stats_.people);
    item("site.stats.living", stats_.living);
    // The number of families is FamTbl's record count, not what the pages showed.
    item("site.stats.families", run_.Tree().FamTbl->RecordCount());
    item("site.stats.events", stats_.events);
    item("site.stats.sources", stats_.sources);
    item("site.stats.citations", stats_.citations);
    item("site.stats.places", stats_.places);
    item("site.stats.media", stats_.media);
    item("site.stats.surnames", static_cast<long long>(surnames_.size()));
    // The mean life span uses integer division and is shown only when at least one span was
    // counted.
    if (stats_.spans > 0) item("site.stats.lifespan", stats_.spanSum / stats_.spans);
    run_.WriteHTMLLine("</dl>");
    std::vector<std::pair<std::string, long long>> bars;
    // decades_ is ordered, so the bars run from oldest to newest. Beyond 60 decades, only the
    // newest 60 are kept.
    for (const auto& [decade, n] : decades_) bars.emplace_back(std::to_string(decade) + "s", n);
    if (bars.size() > 60) bars.erase(bars.begin(), bars.end() - 60);
    run_.WriteHTMLLine("<h2>" + W("site.stats.decades") + "</h2>");
    run_.WriteHTMLLine(BarChart(bars, W("site.stats.decades")));
    bars.clear();
    // 13 buckets, labelled "0–9" through "120–129".
    for (std::size_t i = 0; i < stats_.lifeSpans.size(); ++i) {
      bars.emplace_back(std::to_string(i * 10) + "\u2013" + std::to_string(i * 10 + 9),
                        stats_.lifeSpans[i]);
    }
    run_.WriteHTMLLine("<h2>" + W("site.stats.spans") + "</h2>");
    run_.WriteHTMLLine(BarChart(bars, W("site.stats.spans")));
    // surnames_ is in alphabetical order and the sort is stable, so equal counts stay alphabetical
    // before the list is cut to the top 20.
    std::vector<std::pair<std::string, long long>> common(surnames_.begin(), surnames_.end());
    std::stable_sort(common.begin(), common.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (common.size() > 20) common.resize(20);
    run_.WriteHTMLLine("<h2>" + W("site.stats.common") +
                       "</h2><table><thead><tr><th scope=\"col\">" + W("site.surname") +
                       "</th><th scope=\"col\">" + W("index.people") + "</th></tr></thead><tbody>");
    for (const auto& [name, n] : common) {
      run_.WriteHTMLLine("<tr><td>" + (name.empty() ? W("site.nosurname") : HtmlEscape(name)) +
                         "</td><td>" + GroupedCount(n) + "</td></tr>");
    }
    run_.WriteHTMLLine("</tbody></table>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  void StyleSheet() {
    // Opened with OpenFile, so no page head or foot wraps the style sheet. ClosePage closes it all
    // the same.
    run_.OpenFile(ModernStyle::kStyleSheet);
    for (const std::string& line : style_.StyleSheet()) run_.WriteHTMLLine(line);
    for (const char* rule : {
             ".lead { font-size: 1.125rem; margin-top: 0; }",
             "table.events { width: 100%; }",
             "table.events td:first-child { white-space: nowrap; }",
             ".note { display: block; font-style: italic; }",
             "ol.footnotes li:target, tr:target { background: rgba(255, 220, 0, 0.3); }",
             "ul.gallery { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: "
             "1rem; }",
             "ul.gallery figure { margin: 0; max-width: 12rem; }",
             "ul.gallery img { display: block; max-width: 100%; height: auto; }",
             ".missing { font-style: italic; }",
             "svg.pedigree { width: 100%; max-width: 56rem; height: auto; }",
             "svg.pedigree rect.box { fill: var(--page); stroke: currentColor; }",
             "svg.pedigree rect.sex-M { stroke: #2a5db0; } svg.pedigree rect.sex-F { stroke: "
             "#b02a6b; }",
             "svg.pedigree path.line { fill: none; stroke: currentColor; }",
             "svg.pedigree text { font-size: 12px; fill: currentColor; }",
             "svg.pedigree a text { fill: var(--link); text-decoration: underline; }",
             "svg.chart { width: 100%; max-width: 56rem; height: auto; }",
             "svg.chart rect.bar { fill: var(--link); }",
             "svg.chart text { font-size: 10px; fill: currentColor; }",
             "ol.path { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: "
             "0.25rem; }",
             "ol.path li + li::before { content: \"\\203A\"; margin-right: 0.25rem; }",
             "@media (max-width: 40rem) { table.events thead { display: none; } "
             "table.events tr { display: block; border-bottom: 1px solid; padding: 0.25rem 0; } "
             "table.events td { display: block; padding: 0; } }",
         }) {
      run_.WriteHTMLLine(rule);
    }
    run_.ClosePage();
  }

  void EntryPage() {
    run_.OpenPage(ModernStyle::kEntryPage);
    const ReportSettings& s = run_.Settings();
    // The banner title is used only when UseTitle is set and BannTitle is not blank. Otherwise the
    // report type's name is the title.
    run_.SetTitle(Trim(s.BannTitle).empty() || !s.UseTitle ? ReportTypeName(s.Type)
                                                           : std::string(Trim(s.BannTitle)));
    run_.HtmlHead();
    run_.WriteHTMLLine("<ul class=\"entry-links\">");
    auto link = [&](const std::string& href, std::string_view key) {
      run_.WriteHTMLLine("<li><a href=\"" + HtmlEscape(href, true) + "\">" + W(key) + "</a></li>");
    };
    // The surname and index pages are named by PageName, as the list writer names them.
    link(run_.PageName("surn"), "nav.surnames");
    link(run_.PageName("indx"), "nav.index");
    link("sources.html", "site.sources");
    link("places.html", "site.places");
    link("media.html", "site.gallery");
    link("stats.html", "site.statistics");
    run_.WriteHTMLLine("</ul>");
    // The starting person is linked only when they are in the book.
    if (s.StartRin != 0 && people_.Find(s.StartRin) != nullptr) {
      run_.WriteHTMLLine("<p>" + W("site.start") + ": " + PersonLink(s.StartRin, "") + "</p>");
    }
    run_.WriteHTMLLine("<p>" + Words().Count("count.people", stats_.people) + "</p>");
    run_.HtmlFoot();
    run_.ClosePage();
  }

  ReportRun& run_;
  const ModernStyle& style_;
  db::Database& db_;
  // Gives each record's citations, notes and media, and each family's facts, by record number or
  // MRIN.
  db::RecordDetails details_;
  PeopleBook people_;
  // Optional, so it can be built after the people are read and freed before Lists.
  std::optional<db::FamilyLinks> links_;
  RecordNumbers indiRecs_, famRecs_;
  std::unordered_map<long long, std::string> sourceTitles_;
  // Keyed by MediaKey, and filled by Gallery for every gallery row.
  std::unordered_map<std::string, MediaCopy> media_;
  // Counts per trimmed surname of shown people, ordered by name.
  std::map<std::string, long long> surnames_;
  struct CitedSource {
    std::size_t count = 0;
    std::pair<long long, long long> last;  // RecNo and LineNo of the last citation listed
  };
  std::unordered_map<long long, CitedSource> cited_;
  // Events per decade, keyed by the decade's first year.
  std::map<int, long long> decades_;
  struct {
    long long people = 0, living = 0, events = 0, sources = 0, citations = 0, places = 0, media = 0,
              spans = 0, spanSum = 0;
    // The 13 life-span buckets of ten years each.
    std::array<long long, 13> lifeSpans{};
  } stats_;
  // Initialised from run_, which is declared earlier and so is already set when this member is
  // built.
  SiteSearch search_{std::string(Trim(run_.Settings().Prefix))};
};

}  // namespace

// For example, PersonPagePath(12345) is "person/12/12345.html".
std::string PersonPagePath(long long rin) { return Bucketed("person", rin); }
std::string SourcePagePath(long long recNo) { return Bucketed("source", recNo); }
std::string PlacePagePath(long long placeNo) { return Bucketed("place", placeNo); }

void SiteReport(ReportRun& run, const ModernStyle& style) {
  // The Site is a temporary that lives only for its Write.
  run.ShowProgress();
  Site(run, style).Write();
}

}  // namespace kw::report
