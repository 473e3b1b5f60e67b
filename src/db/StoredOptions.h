// The page options a tree keeps in its one Options record, as a plain struct, and the one table
// that binds each of them to its field, its kind, its member and the options dialog's control
// that shows it. The command line takes each option by its field name (without regard to case).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kw::db {

class Recordset;

// One member per field of the Options record. The initial values are a new tree's options.
// Colours are red + 256 * green + 65536 * blue; fonts are list indexes (0 "Normal" .. 4 "+4");
// check boxes are true when checked, option buttons when selected.
struct StoredOptions {
  bool InclNotes = false;
  bool UseBkgnd = false;
  std::string BkgndFile;
  bool UseBanner = false;
  std::string BannFile;
  bool UseTitle = false;
  std::string BannTitle;
  long BGColor = 0xFFFFFF;
  long FGColor = 0x000000;
  long LKColor = 0xFF0000;
  long ALColor = 0x0000FF;
  long VLColor = 0xFF00FF;
  long BTColor = 0xFF0000;
  int BTFont = 0;
  int INFont = 0;
  int GNFont = 0;
  long INColor = 0xFF0000;
  long GNColor = 0xFF0000;
  bool UseURLOption = false;
  bool HomeImageSel = false;
  bool HomeTextSel = true;
  std::string HomeImage;
  std::string HomeText;
  std::string HomeURL;
  bool UseEMailOption = false;
  bool EMailImageSel = false;
  bool EMailTextSel = true;
  std::string EMailImage;
  std::string EMailText;
  std::string EMailAddress;
  // The look of the pages: 0 the classic pages, 1 the modern style (see report/PageStyle.h).
  int PageStyle = 0;
  // The modern style shows a living person as "Living" + the surname and nothing more.
  bool HideLiving = true;
};

// How an option is stored, shown and typed.
enum class OptionKind {
  Check,   // Integer 0/1; a check box
  Text,    // Text; a text box (an empty box leaves the stored text as it is)
  Font,    // Integer 0..4; a list of sizes
  Colour,  // Long; a colour swatch ("#RRGGBB" or a number on the command line)
  Choice,  // Boolean; one option button of a pair (the other is its Partner)
  Style,   // Integer 0..1; a list of the page styles (kPageStyles)
};

// The page styles by their stored number, as the list shows them and the command line takes them
// (without regard to case).
inline constexpr std::string_view kPageStyles[] = {"Classic", "Modern"};

using OptionMember = std::variant<bool StoredOptions::*, int StoredOptions::*,
                                  long StoredOptions::*, std::string StoredOptions::*>;

struct StoredOption {
  std::string_view Field;  // the Options field, also the option's command-line name
  OptionKind Kind;
  OptionMember Member;
  std::string_view Control;  // the options dialog's control that shows it
  std::string_view Partner;  // a Choice: the other option button of its pair
};

// The 32 options in the order of the Options table's fields. Trees made before the last two
// existed get them when they are opened for writing (AddMissingOptions); read, a field the tree
// lacks gives the option's initial value.
std::span<const StoredOption> StoredOptionTable();

// The option of that field name (without regard to case), or nullptr.
const StoredOption* FindStoredOption(std::string_view field);

// The Options record `options` is on, field by field; Null fields (and no record set, or one
// with no current record) read as false, 0 and "".
StoredOptions ReadStoredOptions(const Recordset* options);

// Adds to the Options table of `db` the fields of options it lacks, each record taking the
// option's initial value. Only while no record set of `db` is open.
class Database;
void AddMissingOptions(Database& db);

// Saves `values` into the first Options record (adding it when there is none). An empty text
// leaves the stored text as it was. Throws DbError; the record set is then not in an edit.
void WriteStoredOptions(Recordset& options, const StoredOptions& values);

}  // namespace kw::db
