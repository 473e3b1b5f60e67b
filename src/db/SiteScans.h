// What the family web site reads of the whole record (the detail tables, see Schema.h): the
// facts and names of every person streamed in RIN order, the citations, notes and media of one
// record, and the sources, places, media and the events at each place read once each. Every
// reader holds its own prepared statements; the texts of a row are copies, so a row outlives the
// next step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::db {

class Database;

namespace detail {
class Statement;
}

// One row of Fact.
struct FactRow {
  long long Rin = 0, RecNo = 0, LineNo = 0, PlaceNo = 0, SortKey = 0;
  bool OnFamily = false;
  std::string Tag, Type, Value, Date, Place, Age, HusbAge, WifeAge, Cause, Address, Agency;
};

// One row of PersonName.
struct NameRow {
  long long Rin = 0, Seq = 0;
  std::string Variant, Name, Given, Surname, Prefix, Suffix, SurnamePrefix, Nickname, Type;
};

// One citation (a row of Citation).
struct CitationRow {
  long long RecNo = 0, LineNo = 0, OwnerLineNo = 0, SourceRecNo = 0;
  std::string SourceXRef, Text, Page, Quality, Date;
};

// A note under a record: its own text, or the text of the note record it points to.
struct NoteRow {
  long long LineNo = 0, OwnerLineNo = 0;
  std::string Text;
};

// One media file (a row of Media), under the record and line that show it.
struct MediaRow {
  long long RecNo = 0, LineNo = 0, Seq = 0;  // the Media row
  long long OwnerLineNo = 0;                 // the line it stands under where it is shown
  std::string XRef, File, Form, Title;
};

// Facts of people (onFamily false) or families, in the order of Rin (the RIN or MRIN), then
// date (SortKey, undated last), then file order.
class FactStream {
 public:
  FactStream(Database& db, bool onFamily);
  ~FactStream();
  bool Next(FactRow& row);

 private:
  std::unique_ptr<detail::Statement> s_;
};

// Every PersonName row, in the order of Rin, Seq, then file order.
class NameStream {
 public:
  explicit NameStream(Database& db);
  ~NameStream();
  bool Next(NameRow& row);

 private:
  std::unique_ptr<detail::Statement> s_;
};

// The details of one record by its RecNo, through prepared statements kept for the run.
class RecordDetails {
 public:
  explicit RecordDetails(Database& db);
  ~RecordDetails();
  std::vector<CitationRow> Citations(long long recNo);
  std::vector<NoteRow> Notes(long long recNo);
  // The media the record shows: those of the OBJE records it points to and its own OBJE
  // structures, in the order of the lines.
  std::vector<MediaRow> Media(long long recNo);
  // The facts of a family (OnFamily), in the order FactStream gives.
  std::vector<FactRow> FamilyFacts(long long mrin);

 private:
  std::unique_ptr<detail::Statement> citations_, notes_, media_, familyFacts_;
};

// The RecNo of every individual's and family's record (GedRecord INDI and FAM with a RIN).
void ScanRecordNumbers(Database& db,
                       const std::function<void(bool family, long long rin, long long recNo)>& row);

// IndiTbl in RIN order: the fields the site names people with.
struct SitePersonRow {
  long long Rin = 0;
  std::string GivenNames, Surname, Titl, Sex, BirtDate, BapmDate, DeatDate, BuriDate;
};
void ScanSitePeople(Database& db, const std::function<void(const SitePersonRow&)>& row);

// Source with its repository (the record's name and address, or the name given as text).
struct SourceRow {
  long long RecNo = 0;
  std::string XRef, Title, Author, Publication, Abbreviation, Text, CallNumber, RepoName,
      RepoAddress;
};
void ScanSources(Database& db, const std::function<void(const SourceRow&)>& row);

// Every citation of a source record, in the order of the source, then of the file: the
// citation, the record it stands in (tag and RIN or MRIN, 0 for other records) and the tag of
// the fact it supports ("" when it stands elsewhere).
struct SourceCitationRow {
  CitationRow Citation;
  std::string RecordTag, FactTag, FactDate;
  long long Rin = 0;
};
void ScanSourceCitations(Database& db, const std::function<void(const SourceCitationRow&)>& row);

// Every citation of a source record in the order of the source, then of the file: the source's
// and the citation's own numbers.
void ScanCitationKeys(
    Database& db,
    const std::function<void(long long source, long long recNo, long long lineNo)>& row);

struct PlaceRow {
  long long PlaceNo = 0, Count = 0;
  std::string Place, Jurisdictions, Latitude, Longitude;
};
void ScanPlaces(Database& db, const std::function<void(const PlaceRow&)>& row);

// The facts with a place, in the order of the place, then of the date: the fact and, for a
// family's, the spouses' RINs (0 for none).
struct PlaceEventRow {
  long long PlaceNo = 0, Rin = 0, SortKey = 0, Husb = 0, Wife = 0;
  bool OnFamily = false;
  std::string Tag, Type, Date;
};
void ScanPlaceEvents(Database& db, const std::function<void(const PlaceEventRow&)>& row);

// Every Media row with the record it belongs to (tag and RIN or MRIN of an OBJE structure's
// record; an OBJE record's own row has its tag), in file order.
struct GalleryRow {
  MediaRow Media;
  std::string RecordTag;
  long long Rin = 0;
};
void ScanGallery(Database& db, const std::function<void(const GalleryRow&)>& row);

// The records (tag, RIN or MRIN) that point to the OBJE record `recNo`, for the gallery.
struct MediaUseRow {
  long long MediaRecNo = 0, Rin = 0;
  std::string RecordTag;
};
void ScanMediaUses(Database& db, const std::function<void(const MediaUseRow&)>& row);

// The dates of the whole record that belong to one person: each fact's date (Rin the person)
// and each citation's date in an individual's record, with the RIN; nothing when the tree has
// no detail tables.
void ScanPersonDates(Database& db,
                     const std::function<void(long long rin, std::string_view date)>& row);

// The places of the whole record's facts of people, with the person's RIN; nothing when the
// tree has no detail tables.
void ScanPersonPlaces(Database& db,
                      const std::function<void(long long rin, std::string_view place)>& row);

// The bytes of a GEDZIP archive's file by its path in the archive; nothing when not kept.
std::optional<std::string> ReadMediaFile(Database& db, const std::string& path);

}  // namespace kw::db
