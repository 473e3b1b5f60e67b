// The stored page options: their table, and reading and writing the Options record.
#include "db/StoredOptions.h"

#include <array>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace kw::db {

namespace {

using S = StoredOptions;
using K = OptionKind;

// Each entry binds a field to its kind, its StoredOptions member and its dialog control; colour
// controls are the Swatch ones, and each Choice names the other button of its pair as Partner.
// Entries follow the Options table's field order.
constexpr std::array<StoredOption, 32> kOptions = {{
    {"InclNotes", K::Check, &S::InclNotes, "InclNotes", {}},
    {"UseBkgnd", K::Check, &S::UseBkgnd, "UseBkgnd", {}},
    {"BkgndFile", K::Text, &S::BkgndFile, "BkgndFile", {}},
    {"UseBanner", K::Check, &S::UseBanner, "UseBanner", {}},
    {"BannFile", K::Text, &S::BannFile, "BannFile", {}},
    {"UseTitle", K::Check, &S::UseTitle, "UseTitle", {}},
    {"BannTitle", K::Text, &S::BannTitle, "BannTitle", {}},
    {"BGColor", K::Colour, &S::BGColor, "BGSwatch", {}},
    {"FGColor", K::Colour, &S::FGColor, "FGSwatch", {}},
    {"LKColor", K::Colour, &S::LKColor, "LKSwatch", {}},
    {"ALColor", K::Colour, &S::ALColor, "ALSwatch", {}},
    {"VLColor", K::Colour, &S::VLColor, "VLSwatch", {}},
    {"BTColor", K::Colour, &S::BTColor, "BTSwatch", {}},
    {"BTFont", K::Font, &S::BTFont, "BTFont", {}},
    {"INFont", K::Font, &S::INFont, "INFont", {}},
    {"GNFont", K::Font, &S::GNFont, "GNFont", {}},
    {"INColor", K::Colour, &S::INColor, "INSwatch", {}},
    {"GNColor", K::Colour, &S::GNColor, "GNSwatch", {}},
    {"UseURLOption", K::Check, &S::UseURLOption, "UseURLOption", {}},
    {"HomeImageSel", K::Choice, &S::HomeImageSel, "HomeImageSel", "HomeTextSel"},
    {"HomeTextSel", K::Choice, &S::HomeTextSel, "HomeTextSel", "HomeImageSel"},
    {"HomeImage", K::Text, &S::HomeImage, "HomeImage", {}},
    {"HomeText", K::Text, &S::HomeText, "HomeText", {}},
    {"HomeURL", K::Text, &S::HomeURL, "HomeURL", {}},
    {"UseEMailOption", K::Check, &S::UseEMailOption, "UseEMailOption", {}},
    {"EMailImageSel", K::Choice, &S::EMailImageSel, "EMailImageSel", "EMailTextSel"},
    {"EMailTextSel", K::Choice, &S::EMailTextSel, "EMailTextSel", "EMailImageSel"},
    {"EMailImage", K::Text, &S::EMailImage, "EMailImage", {}},
    {"EMailText", K::Text, &S::EMailText, "EMailText", {}},
    {"EMailAddress", K::Text, &S::EMailAddress, "EMailAddress", {}},
    {"PageStyle", K::Style, &S::PageStyle, "PageStyle", {}},
    {"HideLiving", K::Check, &S::HideLiving, "HideLiving", {}},
}};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const StoredOption> StoredOptionTable() { return kOptions; }

const StoredOption* FindStoredOption(std::string_view field) {
  for (const StoredOption& option : kOptions) {
    // A linear search ignoring case: "hideliving" finds HideLiving.
    if (common::EqualsNoCase(option.Field, field)) return &option;
  }
  return nullptr;
}

StoredOptions ReadStoredOptions(const Recordset* options) {
  StoredOptions values;
  // No record set, or one off either end, makes every option read from a Null value.
  const bool none = !options || options->Eof() || options->Bof();
  const StoredOptions initial;
  for (const StoredOption& option : kOptions) {
    // A field missing from a present record takes the struct's initial value, while no record at
    // all reads Null: HideLiving is true in the first case and false in the second.
    if (!none && !options->HasField(option.Field)) {
      // A tree of an earlier version opened for reading only: the option's initial value.
      std::visit([&](auto member) { values.*member = initial.*member; }, option.Member);
      continue;
    }
    Value v = none ? Value() : (*options)[option.Field];
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(values.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            values.*member = v.AsText();
          } else if constexpr (std::is_same_v<T, bool>) {
            // Choice fields are stored as Boolean and read with AsBool; Check fields are integers,
            // checked when nonzero.
            values.*member = option.Kind == K::Choice ? v.AsBool() : v.AsLong() != 0;
          } else {
            // Colours, fonts and the page style are narrowed from the 64-bit value to the member's
            // long or int.
            values.*member = static_cast<T>(v.AsLong());
          }
        },
        option.Member);
  }
  return values;
}

void AddMissingOptions(Database& db) {
  if (!db.HasTable("Options")) return;
  const StoredOptions initial;
  // Walks the schema's own Options definition, adding in schema order only the fields the file
  // lacks.
  for (const FieldDef& field : TreeTable("Options").fields) {
    if (db.GetTable("Options").FindField(field.name) != nullptr) continue;
    // Dereferenced unchecked: every field of the schema's Options table must have an entry in
    // kOptions.
    const StoredOption& option = *FindStoredOption(field.name);
    std::int64_t value = 0;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(initial.*member)>;
          // Numeric and bool options pass their initial value (HideLiving's true becomes 1); text
          // options pass 0.
          if constexpr (!std::is_same_v<T, std::string>)
            value = static_cast<std::int64_t>(initial.*member);
        },
        option.Member);
    db.AddField("Options", field, value);
  }
}

void WriteStoredOptions(Recordset& options, const StoredOptions& values) {
  options.MoveFirst();
  // A table with no record gets one added; otherwise its first record is edited.
  if (options.Eof()) {
    options.AddNew();
  } else {
    options.Edit();
  }
  try {
    for (const StoredOption& option : kOptions) {
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(values.*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
              // Skipping an empty text keeps what is stored, as a blank dialog box means.
              if (!(values.*member).empty()) options.SetField(option.Field, values.*member);
            } else if constexpr (std::is_same_v<T, bool>) {
              // Choice fields take a bool and Check fields 1 or 0, matching how ReadStoredOptions
              // reads each kind back.
              if (option.Kind == K::Choice) {
                options.SetField(option.Field, values.*member);
              } else {
                options.SetField(option.Field, values.*member ? 1 : 0);
              }
            } else {
              options.SetField(option.Field, values.*member);
            }
          },
          option.Member);
    }
    options.Update();
  } catch (...) {
    // A failure in SetField or Update cancels any open edit before rethrowing, so the record set
    // is never left mid-edit.
    if (options.GetEditMode() != Recordset::EditMode::None) options.CancelUpdate();
    throw;
  }
}

}  // namespace kw::db
