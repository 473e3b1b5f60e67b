// The commands of the command-line program.
#include "cli/Commands.h"

#include <ostream>

#include "app/App.h"
#include "app/Menu.h"
#include "cli/CliHost.h"
#include "common/Text.h"
#include "db/CreateStatus.h"
#include "db/Recordset.h"

namespace kw::cli {

namespace {

// The program started without windows, with one host for one command.
struct Session {
  explicit Session(Streams s) : io(s), host(s.err), app(host, ProgramFolder()) { app::Main(app); }

  static std::filesystem::path ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
  }

  // File > Open on `tree`; false (with the program's message shown) when it is not a tree.
  bool Open(const std::filesystem::path& tree) {
    host.Files.push_back(std::filesystem::absolute(tree).string());
    app.Menu().OpenDb.Click();
    return app.Tree != nullptr;
  }

  Streams io;
  CliHost host;
  app::App app;
};

}  // namespace

int NewCommand(Streams io, const std::filesystem::path& tree, bool force) {
  Session s(io);
  s.host.Files.push_back(std::filesystem::absolute(tree).string());
  s.host.Answer = [force](const std::string&, int, const std::string&) {
    return force ? ui::Answer::Yes : ui::Answer::No;
  };
  s.host.Drivers["CreateStatus"] = [](ui::Form& f) {
    auto& w = static_cast<db::CreateStatus&>(f);
    w.OkButton.Press();
    if (w.IsVisible()) w.OkButton.Press();
  };
  s.app.Menu().CreateDb.Click();
  if (!s.app.Tree) {
    if (s.host.Failures == 0) io.err << "kinweaver-cli: no tree was created\n";
    return 1;
  }
  io.out << "Created " << s.app.DbPath << "\n";
  return 0;
}

int StatsCommand(Streams io, const std::filesystem::path& tree) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  db::Recordset& stats = *s.app.Tables().StatsTbl;
  stats.MoveFirst();
  if (stats.Eof()) return 1;
  io.out << "Database: " << stats["DbName"].AsText() << "\n"
         << "Individuals: " << stats["IndiCnt"].AsText() << "\n"
         << "Families: " << stats["MarrCnt"].AsText() << "\n";
  return 0;
}

int FindCommand(Streams io, const std::filesystem::path& tree, const std::string& text) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  // As the browse window's search: without a comma the text is the start of a surname; with
  // one, a surname and the start of the given names.
  std::string surname(common::Trim(text));
  std::string given;
  bool withComma = false;
  if (auto comma = surname.find(','); comma != std::string::npos) {
    withComma = true;
    given = std::string(common::Trim(surname.substr(comma + 1)));
    surname = std::string(common::Trim(surname.substr(0, comma)));
  }
  db::Recordset& indi = *s.app.Tables().IndiTbl;
  indi.Index("Name");
  if (withComma) {
    indi.Seek(">=", {common::ToUpper(surname), common::ToUpper(given)});
  } else {
    indi.Seek(">=", {common::ToUpper(surname)});
  }
  std::string upperSurname = common::ToUpper(surname);
  std::string upperGiven = common::ToUpper(given);
  for (; !indi.NoMatch() && !indi.Eof(); indi.MoveNext()) {
    std::string sn = common::ToUpper(indi["Surname"].AsText());
    std::string gn = common::ToUpper(indi["GivenNames"].AsText());
    bool surnameMatches = withComma ? common::TrimRight(sn) == common::TrimRight(upperSurname)
                                    : sn.compare(0, upperSurname.size(), upperSurname) == 0;
    if (!surnameMatches) break;
    if (withComma && gn.compare(0, upperGiven.size(), upperGiven) != 0) break;
    io.out << indi["RIN"].AsLong() << "\t" << indi["Surname"].AsText() << "\t"
           << indi["GivenNames"].AsText() << "\t" << indi["Titl"].AsText() << "\n";
  }
  return 0;
}

int ImportCommand(Streams io, const std::filesystem::path& tree, const std::filesystem::path&) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  return 1;
}

int OptionsCommand(Streams io, const std::filesystem::path& tree, const std::vector<std::string>&) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  return 1;
}

int GenerateCommand(Streams io, const std::filesystem::path& tree, const GenerateOptions&) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  return 1;
}

int SiteCommand(Streams, const std::filesystem::path&, const GenerateOptions&) { return 1; }

}  // namespace kw::cli
