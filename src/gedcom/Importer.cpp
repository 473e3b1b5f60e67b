// The line dispatcher and the record routines of the import.
#include "gedcom/Importer.h"

#include <exception>

#include "common/Text.h"
#include "gedcom/GedLine.h"

namespace kw::gedcom {

namespace {

using common::Trim;

constexpr char kKeySeparator = '\x1f';
constexpr std::string_view kNone;

}  // namespace

Importer::Importer(db::Tree& tree, std::string lineBreak)
    : writer_(tree), lineBreak_(std::move(lineBreak)) {}

template <class Body>
auto Importer::Trap(std::string_view head, std::string_view separator, Body&& body,
                    std::string_view suffix) {
  try {
    return body();
  } catch (const ImportFailure&) {
    throw;
  } catch (const std::exception& e) {
    std::string message = std::string(head) + std::string(separator) + "line " +
                          std::to_string(lineNumber_) + ": " + e.what();
    if (!suffix.empty()) message += std::string(separator) + std::string(suffix);
    throw ImportFailure(message);
  }
}

void Importer::Start() {
  writer_.EmptyWorkTables();
  LastRin = RIN = writer_.GetLastIndi();
  LastMrin = MRIN = writer_.GetLastFam();
}

void Importer::Finish() {
  writer_.Flush();
  writer_.EmptyWorkTables();
}

void Importer::ProcessLine(std::string_view cLine) {
  ++lineNumber_;
  if (!Dispatch(cLine)) CountUnstored(cLine);
}

bool Importer::Dispatch(std::string_view cLine) {
  if (cLine.empty()) return false;
  switch (cLine[0]) {
    case '0':
      return Level0(cLine);
    case '1':
      return !DoNotProcess && Level1(cLine);
    case '2':
      return !DoNotProcess && Level2(cLine);
    default:
      return false;
  }
}

bool Importer::Level0(std::string_view cLine) {
  lIndi = cLine.find("INDI") != std::string_view::npos;
  lFam = cLine.find("FAM") != std::string_view::npos;
  if (lIndi) {
    recordKind_ = "INDI";
    MarriageNo = 0;
    AddIndi(cLine);
    DoNotProcess = false;
    return true;
  }
  if (lFam) {
    recordKind_ = "FAM";
    auto known = Trap(
        "Error in Process Line", lineBreak_, [&] { return writer_.FindFam(GetXref(cLine)); },
        cLine);
    CurrFam = known ? *known : AddFam(cLine);
    DoNotProcess = false;
    return true;
  }
  recordKind_ = RecordTag(cLine);
  DoNotProcess = true;
  return false;
}

bool Importer::Level1(std::string_view cLine) {
  if (TagIs(cLine, "NAME")) return UpdateName(cLine);
  if (TagIs(cLine, "TITL")) return UpdateTitl(cLine);
  if (TagIs(cLine, "REFN")) return UpdateRefn(cLine);
  if (TagIs(cLine, "SEX")) return UpdateSex(cLine);
  if (TagIs(cLine, "OCCU")) return UpdateOccu(cLine);
  if (TagIs(cLine, "NOTE")) {
    AddNote(cLine);
    return UpdateNote(cLine);
  }
  if (TagIs(cLine, "HUSB")) return UpdateHusb(cLine);
  if (TagIs(cLine, "WIFE")) return UpdateWife(cLine);
  if (TagIs(cLine, "CHIL")) return AddChil(cLine);
  if (TagIs(cLine, "DIV")) return UpdateDiv(cLine);
  if (TagIs(cLine, "FAMS")) {
    ++MarriageNo;
    AddFam(cLine);
    return true;
  }
  lBirt = TagIs(cLine, "BIRT");
  lBapm = TagIs(cLine, "BAPM");
  lDeat = TagIs(cLine, "DEAT");
  lBuri = TagIs(cLine, "BURI");
  lMarr = TagIs(cLine, "MARR");
  return lBirt || lBapm || lDeat || lBuri || lMarr;
}

bool Importer::Level2(std::string_view cLine) {
  if (TagIs(cLine, "PLAC")) return UpdatePlac(cLine);
  if (TagIs(cLine, "DATE")) return UpdateDate(cLine);
  if (TagIs(cLine, "AGE")) return UpdateAge(cLine);
  if (TagIs(cLine, "CONT")) return UpdateNote(cLine);
  return false;
}

// --- records -------------------------------------------------------------------------------

void Importer::AddIndi(std::string_view cLine) {
  Trap("Error in AddIndi ", kNone, [&] {
    CurrIndi = GetXref(cLine);
    ++RIN;
    CurrRIN = RIN;
    writer_.AddIndiXref(CurrIndi, RIN);
    writer_.NewIndi(RIN);
  });
}

long Importer::AddFam(std::string_view cLine) {
  return Trap("Error in AddFam ", lineBreak_, [&] {
    long x = GetXref(cLine);
    if (auto known = writer_.FindFam(x)) return *known;
    ++MRIN;
    writer_.NewFam(MRIN, MarriageNo);
    writer_.AddFamXref(x, MRIN);
    return MRIN;
  });
}

bool Importer::UpdateName(std::string_view cLine) {
  return Trap("Error in UpdateName ", lineBreak_, [&] {
    std::string_view v = Trim(FromColumn(cLine, 8));
    std::size_t slash = v.find('/');
    std::string_view surname;
    if (slash != std::string_view::npos) {
      std::string_view rest = v.substr(slash + 1);
      surname = Trim(rest.substr(0, rest.find('/')));
    }
    // A name without a slash is all given names.
    if (!writer_.SetIndi(CurrRIN, IndiField::GivenNames, v.substr(0, slash))) return false;
    return writer_.SetSurname(CurrRIN, surname);
  });
}

bool Importer::UpdateTitl(std::string_view cLine) {
  return Trap("Error in UpdateTitl ", lineBreak_, [&] {
    return writer_.SetIndi(CurrRIN, IndiField::Titl,
                           Trim(CutChars(FromColumn(cLine, 8), 15)));
  });
}

bool Importer::UpdateRefn(std::string_view cLine) {
  return Trap("Error In UpdateRefn ", lineBreak_, [&] {
    return writer_.SetIndi(CurrRIN, IndiField::Refn,
                           Trim(CutChars(FromColumn(cLine, 8), 15)));
  });
}

bool Importer::UpdateSex(std::string_view cLine) {
  return Trap("Error in UpdateSex ", lineBreak_, [&] {
    return writer_.SetIndi(CurrRIN, IndiField::Sex, Trim(Mid(cLine, 7, 1)));
  });
}

bool Importer::UpdateOccu(std::string_view cLine) {
  return Trap("Error in UpdateOccu ", lineBreak_, [&] {
    return writer_.SetIndi(CurrRIN, IndiField::Occu, Trim(FromColumn(cLine, 7)));
  });
}

bool Importer::UpdateDiv(std::string_view cLine) {
  return Trap("Error in UpdateDiv ", lineBreak_,
              [&] { return writer_.SetFam(CurrFam, FamField::Div, Mid(cLine, 7, 1)); });
}

bool Importer::UpdateEvent(std::string_view value, IndiField birt, IndiField bapm, IndiField deat,
                           IndiField buri, FamField marr) {
  if (lBirt) return writer_.SetIndi(CurrRIN, birt, value);
  if (lBapm) return writer_.SetIndi(CurrRIN, bapm, value);
  if (lDeat) return writer_.SetIndi(CurrRIN, deat, value);
  if (lBuri) return writer_.SetIndi(CurrRIN, buri, value);
  if (lMarr) return writer_.SetFam(CurrFam, marr, value);
  return false;
}

bool Importer::UpdateDate(std::string_view cLine) {
  return Trap("Error in Update Date ", lineBreak_, [&] {
    return UpdateEvent(FromColumn(cLine, 8), IndiField::BirtDate, IndiField::BapmDate,
                       IndiField::DeatDate, IndiField::BuriDate, FamField::MarrDate);
  });
}

bool Importer::UpdatePlac(std::string_view cLine) {
  return Trap("Error in UpdatePlac ", lineBreak_, [&] {
    return UpdateEvent(FromColumn(cLine, 8), IndiField::BirtPlac, IndiField::BapmPlac,
                       IndiField::DeatPlac, IndiField::BuriPlac, FamField::MarrPlac);
  });
}

bool Importer::UpdateAge(std::string_view cLine) {
  return Trap("Error in UpdateAge ", lineBreak_, [&] {
    return lDeat && writer_.SetIndi(CurrRIN, IndiField::DeatAge, FromColumn(cLine, 7));
  });
}

// --- notes ---------------------------------------------------------------------------------

void Importer::AddNote(std::string_view) {
  Trap("Error in AddNote", "\r\n", [&] {
    if (writer_.HasNote(RIN)) {
      writer_.AppendToNote(RIN, lineBreak_ + lineBreak_, kNone);
    } else {
      writer_.AddNoteRecord(RIN);
    }
  });
}

bool Importer::UpdateNote(std::string_view cLine) {
  return Trap("Error in Add Note", lineBreak_,
              [&] { return writer_.AppendToNote(RIN, Trim(FromColumn(cLine, 8)), " "); });
}

// --- links ---------------------------------------------------------------------------------

bool Importer::UpdateHusb(std::string_view cLine) {
  return Trap("Error in UpdateHusb ", kNone, [&] { return LinkSpouse(cLine, true); });
}

bool Importer::UpdateWife(std::string_view cLine) {
  return Trap("Error in UpdateWife", lineBreak_, [&] { return LinkSpouse(cLine, false); });
}

bool Importer::LinkSpouse(std::string_view cLine, bool husband) {
  long x = GetXref(cLine);
  if (!lFam) return false;
  long r = writer_.FindIndi(x).value_or(0);  // 0: nobody read so far has that number
  return writer_.SetSpouse(CurrFam, husband, r) && r != 0;
}

bool Importer::AddChil(std::string_view cLine) {
  return Trap("Error in Add Child", "\n\r", [&] {
    auto rin = writer_.FindIndi(GetXref(cLine));
    if (!rin) return false;  // nobody read so far has that number: no link to RIN 0
    writer_.AddChild(CurrFam, *rin);
    return true;
  });
}

// --- counts --------------------------------------------------------------------------------

void Importer::CountUnstored(std::string_view cLine) {
  std::string_view tag = !cLine.empty() && cLine[0] == '0' ? RecordTag(cLine) : LineTag(cLine);
  countKey_.assign(recordKind_);
  countKey_ += kKeySeparator;
  countKey_.append(tag);
  ++unstored_[countKey_];
}

UnstoredCounts Importer::Unstored() const {
  UnstoredCounts counts;
  for (const auto& [key, count] : unstored_) {
    std::size_t separator = key.find(kKeySeparator);
    counts[{key.substr(0, separator), key.substr(separator + 1)}] += count;
  }
  return counts;
}

}  // namespace kw::gedcom
