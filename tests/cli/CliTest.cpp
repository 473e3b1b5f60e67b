// The command-line program, run as a process as a script would run it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <regex>
#include <set>

#include "support/Files.h"
#include "support/Process.h"

namespace kw::cli {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadFile;
using test::RunProcess;
using test::TempDir;

const std::string kSample = std::string(KW_SOURCE_DIR) + "/examples/sample.ged";

// The program path is put in front of the arguments, so each case names only the command and what
// follows it; `args` is taken by value, so the caller's vector is left as it was.
ProcessResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), KW_CLI_PATH);
  return RunProcess(args);
}

// Every HREF of every page names an existing page and, after "#", an anchor in it.
std::vector<std::string> BrokenLinks(const fs::path& dir) {
  // Group 1 is the page before any "#" and group 3 the anchor after it; only single-quoted
  // attributes are matched, in any letter case, as is NAME on the next line.
  std::regex href("HREF='([^'#]*)(#([^']*))?'", std::regex::icase);
  std::regex name("NAME='([^']*)'", std::regex::icase);
  // Every page is read and its NAME anchors gathered before any link is checked, so a link to a
  // page that comes later in directory order is still found.
  std::map<std::string, std::set<std::string>> anchors;
  std::map<std::string, std::string> pages;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string file = e.path().filename().string();
    pages[file] = ReadFile(e.path());
    const std::string& text = pages[file];
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
      anchors[file].insert((*it)[1]);
    }
  }
  std::vector<std::string> broken;
  for (const auto& [file, text] : pages) {
    for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
      // An empty page part means a link within the same page: HREF='#I5' in FR0001.htm is checked
      // against the NAME anchors of FR0001.htm.
      std::string target = (*it)[1].str().empty() ? file : (*it)[1].str();
      // Any target holding a colon is taken as a link with a scheme and is not checked against the
      // folder.
      if (target.find(':') != std::string::npos) continue;  // mailto:, http:
      // A link is broken when its page is not in the folder, or when it names an anchor that page
      // lacks; the `pages.count` test comes first, so `anchors[target]` is only reached for pages
      // that exist.
      if (!pages.count(target) || ((*it)[3].matched && !anchors[target].count((*it)[3]))) {
        // Each entry gives the linking page and the whole matched attribute, so a failure shows
        // where the bad link is.
        broken.push_back(file + " -> " + (*it)[0].str());
      }
    }
  }
  return broken;
}

// The commands run in sequence on one tree, and each needs the ones before it: import needs the
// new tree, and export, stats, find, options and generate need the imported sample.
TEST(CliTest, TreeCommandsSucceed) {
  TempDir dir;
  std::string tree = (dir / "family.kwt").string();
  auto r = Cli({"new", tree});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  r = Cli({"import", tree, kSample});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // These counts are those of the sample file at kSample; they change if that file does.
  EXPECT_NE(r.out.find("Individuals: 43"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Families: 17"), std::string::npos) << r.out;
  // Every line is kept; none is listed as read but not stored.
  EXPECT_NE(r.out.find("Lines read: 762\nRecords kept: 43 individuals, 17 families, 1 header, "
                       "1 source, 1 submitter\nLines kept: 761\n"),
            std::string::npos)
      << r.out;
  // A line the import read but did not keep would be listed as "not stored"; the sample should
  // produce no such line.
  EXPECT_EQ(r.out.find("not stored"), std::string::npos) << r.out;

  r = Cli({"export", tree, (dir / "out.ged").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The whole standard output is compared, so any change to the export summary's wording or counts
  // fails here.
  EXPECT_EQ(r.out, "Exported " + (dir / "out.ged").string() + "\nRecords: 62\nLines: 760\n");
  // The exported file starts with the header record and uses CR LF line ends.
  EXPECT_EQ(ReadFile(dir / "out.ged").substr(0, 8), "0 HEAD\r\n");
  // With `--version 7.0` the header's GEDC structure names 7.0; 6.0 is refused as a usage error in
  // RefusalsAndUsageErrors.
  r = Cli({"export", tree, (dir / "out7.ged").string(), "--version", "7.0"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(dir / "out7.ged").find("1 GEDC\r\n2 VERS 7.0\r\n"), std::string::npos);

  r = Cli({"stats", tree});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Database: " + tree + "\nIndividuals: 43\nFamilies: 17\n");

  r = Cli({"find", tree, "holl"});
  EXPECT_EQ(r.exitCode, 0);
  // The lower-case query "holl" finds HOLLINGBROOK: find ignores case, and its tab-separated
  // output shows the surname in capitals before the given names.
  EXPECT_NE(r.out.find("\tHOLLINGBROOK\tJosiah"), std::string::npos) << r.out;

  r = Cli({"options", tree});
  // These are the stored values before any option is set.
  EXPECT_NE(r.out.find("PageStyle=classic\nHideLiving=1\n"), std::string::npos) << r.out;
  r = Cli({"options", tree, "BGColor=#FFFFE0", "InclNotes=1", "PageStyle=Modern"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = Cli({"options", tree});
  EXPECT_NE(r.out.find("BGColor=#FFFFE0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("InclNotes=1\n"), std::string::npos);
  EXPECT_NE(r.out.find("PageStyle=modern\n"), std::string::npos);
  // PageStyle=0 is accepted and sets the style again before the reports below are generated,
  // whereas "fancy" is refused in RefusalsAndUsageErrors.
  ASSERT_EQ(Cli({"options", tree, "PageStyle=0"}).exitCode, 0);

  fs::create_directory(dir / "site");
  r = Cli({"generate", tree, "--type", "family", "--out", (dir / "site").string(), "--surnames"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The first line of generate's standard output is the path of a page it wrote.
  std::string first = r.out.substr(0, r.out.find('\n'));
  EXPECT_TRUE(fs::exists(first)) << first;

  // These report types need a start individual, and each run gets its own prefix made of the
  // type's first two letters ("de", "re", "ah") while writing into the same folder.
  for (const char* type : {"descendancy", "register", "ahnentafel"}) {
    SCOPED_TRACE(type);
    r = Cli({"generate", tree, "--type", type, "--start", "1", "--out", (dir / "site").string(),
             "--prefix", std::string(type).substr(0, 2)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

// The cut file stops in the middle of a tag with no trailer record; both individuals are still
// stored and the import adds a note, while the whole file imported after it into the same tree
// gets no such note.
TEST(CliTest, AFileWithoutItsTrailerImportsWithANote) {
  TempDir dir;
  const fs::path tree = dir / "t.kwt";
  const fs::path cut = dir / "cut.ged";
  const fs::path whole = dir / "whole.ged";
  std::string text =
      "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Cut/\n0 @I2@ INDI\n1 NAME Bob /Cut/\n1 BIRT\n2 DA";
  test::WriteFile(cut, text);
  test::WriteFile(whole, "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Whole/\n0 TRLR\n");
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  ProcessResult r = Cli({"import", tree.string(), cut.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Individuals: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The file ends without its trailer record (0 TRLR) and may be incomplete\n"),
            std::string::npos)
      << r.out;
  r = Cli({"import", tree.string(), whole.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("trailer"), std::string::npos) << r.out;
}

// Lines not valid in the set the header names are read as Windows-1252, and the import says
// how many; the names are found by their letters whatever their accents and case.
TEST(CliTest, ImportSaysWhichLinesWereReadAsWindows1252AndFindIgnoresAccents) {
  TempDir dir;
  const fs::path tree = dir / "t.kwt";
  const fs::path ged = dir / "wrong.ged";
  // The header claims UTF-8, but the first NAME line holds bytes that are not valid UTF-8, so that
  // one line, and only that line, is counted as read as Windows-1252.
  test::WriteFile(ged,
                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\xE9 /\xC1lvarez/\n"
                  "0 @I2@ INDI\n1 NAME Ana /Alves/\n0 @I3@ INDI\n1 NAME Eva /Zimmerman/\n0 TRLR\n");
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  ProcessResult r = Cli({"import", tree.string(), ged.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\n1 line was not valid UTF-8 and read as Windows-1252\n"),
            std::string::npos)
      << r.out;
  r = Cli({"find", tree.string(), "alv"});
  // "alv" matches both ÁLVAREZ and ALVES but not Zimmerman; each line gives the RIN, the surname
  // in capitals, the given names and an empty last field, separated by tabs.
  EXPECT_EQ(r.out, "1\t\xC3\x81LVAREZ\tJos\xC3\xA9 \t\n2\tALVES\tAna \t\n") << r.out;
  // A query in "surname, given" form, with an accent the stored given name lacks in its position,
  // matches only the one individual.
  r = Cli({"find", tree.string(), "\xC3\xA1lvarez, jose"});
  EXPECT_EQ(r.out, "1\t\xC3\x81LVAREZ\tJos\xC3\xA9 \t\n") << r.out;
}

// The summary says where lines went that are easily taken for the wrong field.
TEST(CliTest, ImportSummarySaysWhatWentWhereItStands) {
  TempDir dir;
  const fs::path tree = dir / "t.kwt";
  const fs::path ged = dir / "lines.ged";
  // The file holds one instance of each case the summary reports: a DATE under OCCU, a note
  // reference the file resolves, one it does not, a CONC line and a family note.
  test::WriteFile(ged,
                  "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n1 OCCU Miller\n2 DATE 1850\n"
                  "1 NOTE @N1@\n1 NOTE @N2@\n1 NOTE a\n2 CONC b\n0 @F1@ FAM\n1 NOTE f\n"
                  "0 @N1@ NOTE n\n0 TRLR\n");
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  ProcessResult r = Cli({"import", tree.string(), ged.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Lines read by what they stand under:\n"
                       "  1 DATE line under OCCU belongs to that line, not to an event read before "
                       "it\n"
                       "  1 note given by reference was filled from the note record\n"
                       "  1 note refers to a note record the file does not hold and keeps the "
                       "reference as text\n"
                       "  1 continued line (CONC) was joined to the line before\n"
                       "  1 note of a family was not filed under an individual\n"),
            std::string::npos)
      << r.out;
}

TEST(CliTest, MessagesSayWhatHappened) {
  TempDir dir;
  const fs::path tree = dir / "t.kwt";
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  // Control characters from a GEDCOM file are shown escaped, never sent to the terminal.
  test::WriteFile(dir / "esc.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Esc\x1B[2J/\n0 TRLR\n");
  ASSERT_EQ(Cli({"import", tree.string(), (dir / "esc.ged").string()}).exitCode, 0);
  ProcessResult found = Cli({"find", tree.string(), "Esc"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  // The surname is shown in capitals, with the escape byte written as the text \x1B and never sent
  // raw.
  EXPECT_NE(found.out.find("ESC\\x1B[2J"), std::string::npos) << found.out;
  EXPECT_EQ(found.out.find('\x1B'), std::string::npos);

  // The two links point at each other, so opening either one fails with the system's symbolic-link
  // loop error expected below.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  fs::copy_file(tree, dir / "trigger.kwt");

  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "trigger.kwt").c_str(), &raw), SQLITE_OK);
    // The trigger is added through SQLite directly, because the program refuses to open a tree
    // file that holds triggers or views.
    EXPECT_EQ(
        sqlite3_exec(raw, "CREATE TRIGGER t AFTER UPDATE ON IndiTbl BEGIN DELETE FROM FamTbl; END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
  }
  // A value longer than its field holds was not written by the program.
  fs::copy_file(tree, dir / "oversize.kwt");
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "oversize.kwt").c_str(), &raw), SQLITE_OK);
    // printf('%.*c', 5000, 'x') puts 5000 x's in Occu of every individual, longer than the field
    // holds, so generate stops with exit 1.
    EXPECT_EQ(sqlite3_exec(raw, "UPDATE IndiTbl SET Occu = printf('%.*c', 5000, 'x')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  // Exit 2 marks a usage error, such as an empty path; exit 1 marks a command that ran and failed.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"generate", (dir / "oversize.kwt").string(), "--type", "family", "--out",
        dir.Path().string()},
       1,
       "the tree is damaged: a value of IndiTbl.Occu is 5000 characters long"},
      {{"stats", ""}, 2, "the path is empty"},
      {{"import", tree.string(), ""}, 2, "the path is empty"},
      {{"stats", (dir / "loop1").string()}, 1, "Too many levels of symbolic links"},
      {{"stats", (dir / "trigger.kwt").string()},
       1,
       "is not a tree database (it holds triggers or views)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ProcessResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }

  // A tree another program holds (an sqlite3 shell in a transaction, say) is "in use", in
  // words, for the command that writes options as for every other; no SQL is shown.
  sqlite3* holder = nullptr;
  // A second connection holding an exclusive transaction locks the tree, so both writing and
  // reading options must report it as in use, in words and with no SQL in the message.
  ASSERT_EQ(sqlite3_open(tree.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"options", tree.string(), "InclNotes=1"},
        std::vector<std::string>{"options", tree.string()}}) {
    ProcessResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is in use by another program"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("SQL"), std::string::npos) << r.err;
  }
  // The lock is released only once both option commands have been checked.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}

TEST(CliTest, RefusalsAndUsageErrors) {
  TempDir dir;
  std::string tree = (dir / "family.kwt").string();
  ASSERT_EQ(Cli({"new", tree}).exitCode, 0);
  ASSERT_EQ(Cli({"import", tree, kSample}).exitCode, 0);
  // A plain text file with the tree's extension, used both as a tree to open and as a GEDCOM file
  // to import.
  test::WriteFile(dir / "text.kwt", "just text\n");
  std::string out = (dir / "out").string();
  fs::create_directory(out);
  // A copy of the tree with the journal an interrupted job leaves (its mark and nothing more).
  const std::string unfinished = (dir / "unfinished.kwt").string();
  fs::copy_file(tree, unfinished);
  // Only the eight bytes the comment above calls the journal's mark are written, with nothing
  // after them; the stats case expects the tree to be reported as left unfinished.
  test::WriteFile(unfinished + "-journal", std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
  const std::string ged = (dir / "family.ged").string();
  fs::copy_file(kSample, ged);
  // A second copy of the sample sits in its own folder, so site is refused both when the output
  // folder holds the GEDCOM file and when the file is given by a path inside that folder.
  const std::string gedFolder = (dir / "gp").string();
  fs::create_directory(gedFolder);
  fs::copy_file(kSample, dir / "gp" / "family.ged");

  struct Case {
    std::vector<std::string> args;
    // An empty message matches any standard error, because find("") returns 0; for those cases
    // only the exit code is checked.
    int exitCode;
    std::string message;
  } cases[] = {
      {{"stats", (dir / "missing.kwt").string()}, 1, "Database does not exist"},
      {{"stats", (dir / "text.kwt").string()},
       1,
       "Open Database: text.kwt is not a family tree file"},
      {{"new", tree}, 1, "Already Exists"},
      {{"stats", unfinished},
       1,
       "Open Database: The tree was left unfinished by an interrupted job; it will be repaired "
       "when opened for writing"},
      {{"new", ged, "--force"},
       1,
       "Create Database: " + ged + " is not a family tree file; choose another name"},
      {{"site", ged, dir.Path().string()}, 1, "holds the GEDCOM file"},
      {{"site", gedFolder + "/family.ged", gedFolder}, 1, "holds the GEDCOM file"},
      {{"generate", tree, "--type", "family", "--out", out, "--prefix", "1ab"},
       1,
       "Invalid File Prefix"},
      {{"generate", tree, "--type", "descendancy", "--out", out, "--start", "999"},
       1,
       "no individual with RIN 999"},
      {{"generate", tree, "--type", "family", "--out", (dir / "nowhere").string()},
       1,
       "Invalid Path for HTML Code"},
      {{"options", tree, "BGColor=blue"}, 1, "invalid value"},
      {{"options", tree, "PageStyle=fancy"}, 1, "invalid value"},
      {{"generate", tree, "--type", "family", "--out", out, "--style", "fancy"}, 2, "--style"},
      {{"options", tree, "Colour=1"}, 2, "unknown option"},
      {{"generate", tree, "--type", "family"}, 2, "--out"},
      {{"frobnicate"}, 2, ""},
      {{"import", tree, (dir / "missing.ged").string()}, 1, ""},
      {{"export", (dir / "missing.kwt").string(), (dir / "x.ged").string()},
       1,
       "Database does not exist"},
      {{"export", tree, tree}, 1, "Export GEDCOM: The GEDCOM file cannot be the tree file itself"},
      {{"export", tree, (dir / "nowhere" / "x.ged").string()}, 1, "no file was written"},
      {{"export", tree, (dir / "x.ged").string(), "--version", "6.0"}, 2, "--version"},
  };
  for (const auto& c : cases) {
    // The trace names the command and its last argument, which is where most of these cases
    // differ.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : ""));
    auto r = Cli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Nothing was written over the GEDCOM files, nor into the folders that hold them.
  EXPECT_EQ(ReadFile(ged), ReadFile(kSample));
  // The refused site runs left both GEDCOM copies byte for byte as they were.
  EXPECT_EQ(ReadFile(dir / "gp" / "family.ged"), ReadFile(kSample));
  // No entry page was written next to either GEDCOM file, so site refuses before it writes
  // anything.
  EXPECT_FALSE(fs::exists(dir / "index.html"));
  EXPECT_FALSE(fs::exists(dir / "gp" / "index.html"));
  // --force replaces an existing tree file; with a GEDCOM file as its target, as in the case
  // above, it is refused.
  EXPECT_EQ(Cli({"new", tree, "--force"}).exitCode, 0);

  // A name without an extension gets the tree's; a wrong file imported is refused with exit 1.
  auto made = Cli({"new", (dir / "royal").string()});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  // "royal" was given without an extension, so the tree is created as royal.kwt.
  EXPECT_TRUE(fs::exists(dir / "royal.kwt"));
  // The second new of the same name is refused, because royal.kwt now exists.
  EXPECT_EQ(Cli({"new", (dir / "royal").string()}).exitCode, 1);
  EXPECT_EQ(Cli({"import", tree, (dir / "text.kwt").string()}).exitCode, 1);
}

// Texts of a tree reach the terminal inert: C0 and C1 controls and the characters that turn
// the direction of text are shown escaped, by `options`, `find` and `stats` alike.
TEST(CliTest, TextsFromTheTreeReachTheTerminalInert) {
  TempDir dir;
  const std::string tree = (dir / "family.kwt").string();
  ASSERT_EQ(Cli({"new", tree}).exitCode, 0);
  // ESC ] 0 ; ... BEL retitles a terminal; U+009B is a one-character CSI; U+0085 a line end;
  // U+202E turns the rest of the line around.
  const std::string hostile =
      "A\x1B]0;owned\x07"
      "B\xC2\x9B"
      "2J\xC2\x85\xE2\x80\xAE"
      "C";
  // The hostile text becomes the given names of one individual, and the same text is stored as the
  // banner title on the next line, so both find and options must show it escaped.
  test::WriteFile(dir / "hostile.ged",
                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + hostile + " /Smith/\n0 TRLR\n");
  ASSERT_EQ(Cli({"import", tree, (dir / "hostile.ged").string()}).exitCode, 0);
  ASSERT_EQ(Cli({"options", tree, "UseTitle=1", "BannTitle=" + hostile}).exitCode, 0);
  const std::string escaped = "A\\x1B]0;owned\\x07B\\u{009B}2J\\u{0085}\\u{202E}C";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"options", tree}, {"find", tree, "Smith"}}) {
    SCOPED_TRACE(args[0]);
    ProcessResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(escaped), std::string::npos) << r.out;
    // None of the raw byte sequences may reach standard output in either command.
    for (const std::string raw : {"\x1B", "\x07", "\xC2\x9B", "\xC2\x85", "\xE2\x80\xAE"}) {
      EXPECT_EQ(r.out.find(raw), std::string::npos);
    }
  }
}

TEST(CliTest, SiteLinksResolve) {
  TempDir dir;
  // site takes the GEDCOM file directly and builds the pages into the folder.
  auto r = Cli({"site", kSample, (dir / "site").string(), "--type", "family"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string first = r.out.substr(0, r.out.find('\n'));
  EXPECT_TRUE(fs::exists(first)) << r.out;
  // A site is modern: the entry page first, the audit's line on standard error.
  EXPECT_TRUE(first.ends_with("index.html")) << first;
  EXPECT_NE(r.err.find("living people withheld, 0 found in "), std::string::npos) << r.err;
  // The audit read back every file the run wrote, the search files too (images are copied).
  int written = 0;
  // Every file in the folder except .gif, .jpg and .png images is counted; the audit's file count
  // on standard error must equal this number.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "site")) {
    const std::string ext = entry.path().extension().string();
    written += ext == ".gif" || ext == ".jpg" || ext == ".png" ? 0 : 1;
  }
  EXPECT_NE(r.err.find(" 0 found in " + std::to_string(written) + " files"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(dir / "site" / "gendex.txt"));
  // The streamed message is evaluated only when the expectation fails, that is when the list is
  // not empty, so front() always has an element to read.
  EXPECT_TRUE(BrokenLinks(dir / "site").empty()) << BrokenLinks(dir / "site").front();
  // The version line is compared in full, so any change to the program's version string fails
  // here.
  EXPECT_EQ(Cli({"--version"}).out, "kinweaver-cli 1.3\n");
}

// A new tree in `dir` with the sample imported; its path.
std::string SampleTree(const TempDir& dir) {
  // EXPECT is used rather than ASSERT, because ASSERT cannot return from a function that returns a
  // value; a failure is recorded and the path is still returned.
  std::string tree = (dir / "family.kwt").string();
  EXPECT_EQ(Cli({"new", tree}).exitCode, 0);
  EXPECT_EQ(Cli({"import", tree, kSample}).exitCode, 0);
  return tree;
}

TEST(CliTest, TitleFromTheCommandLineOrTheTypesPreset) {
  TempDir dir;
  std::string tree = SampleTree(dir);
  // A stored title is set, and every case below expects it absent: either --title or the report
  // type's preset title replaces it.
  ASSERT_EQ(Cli({"options", tree, "UseTitle=1", "BannTitle=Stored Title"}).exitCode, 0);
  std::string site = (dir / "site").string();
  fs::create_directory(site);

  struct Case {
    std::vector<std::string> args;
    std::string title;
  } cases[] = {
      {{"generate", tree, "--type", "family", "--out", site}, "Family Group Records for "},
      {{"generate", tree, "--type", "family", "--out", site, "--title", "Our Family"},
       "Our Family"},
      {{"generate", tree, "--type", "descendancy", "--start", "1", "--out", site, "--title",
        "Our Family"},
       "Our Family"},
      {{"site", kSample, (dir / "site2").string(), "--type", "family", "--title", "Our Family",
        "--style", "classic"},
       "Our Family"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2] + " " + c.title);
    auto r = Cli(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first line of standard output is the path of the first page, whose banner must carry the
    // expected title.
    std::string page = ReadFile(r.out.substr(0, r.out.find('\n')));
    // The title is expected inside the centred FONT banner, with the CR LF line end the pages use.
    EXPECT_NE(page.find(">" + c.title + "</FONT></CENTER>\r\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("Stored Title"), std::string::npos);
  }
  auto help = Cli({"generate", "--help"});
  EXPECT_NE(help.out.find("--title"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("preset title replaces the stored"), std::string::npos) << help.out;
}

TEST(CliTest, ImagesReachTheSite) {
  TempDir dir;
  std::string tree = SampleTree(dir);
  fs::create_directory(dir / "pictures");
  test::WriteFile(dir / "pictures" / "logo.gif", "logo");
  fs::create_directories(dir / "site");
  // A folder named logo.gif already stands where the image would be copied, so the copy into
  // "blocked" must fail.
  fs::create_directories(dir / "blocked" / "logo.gif");  // a folder where the copy should go

  // As in the dialog, an image is a bare name found in the current folder.
  fs::path before = fs::current_path();
  // An image named by a bare file name is looked for in the current folder, so both the option and
  // the two generate runs happen from the pictures folder.
  fs::current_path(dir / "pictures");
  auto set = Cli({"options", tree, "UseBanner=1", "BannFile=logo.gif"});
  auto done = Cli({"generate", tree, "--type", "family", "--out", (dir / "site").string()});
  auto blocked = Cli({"generate", tree, "--type", "family", "--out", (dir / "blocked").string()});
  // The working folder is restored before any assertion, so a failed ASSERT cannot leave later
  // tests in the pictures folder.
  fs::current_path(before);

  EXPECT_EQ(set.exitCode, 0) << set.err;
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(ReadFile(dir / "site" / "logo.gif"), "logo");
  // The family report's first page shows the banner image by its bare name, now copied beside it.
  EXPECT_NE(ReadFile(dir / "site" / "FR0001.htm").find("<CENTER><IMG SRC='logo.gif'></CENTER>"),
            std::string::npos);
  // When the image cannot be copied, the run ends with exit 1 and names the image's source path.
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.err.find("The report ended early."), std::string::npos) << blocked.err;
  EXPECT_NE(blocked.err.find("Cannot copy the image " + (dir / "pictures" / "logo.gif").string()),
            std::string::npos)
      << blocked.err;
  // The failed copy stops the report before its first page is written.
  EXPECT_FALSE(fs::exists(dir / "blocked" / "FR0001.htm"));
}

}  // namespace
}  // namespace kw::cli
