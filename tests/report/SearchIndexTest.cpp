// The search box's index: keys, the rows of the data files and the script's table of keys. A
// data file's rows are JSON text inside a single-quoted script string, so a backslash of the
// JSON is doubled there and a quote is \'.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Collation.h"
#include "report/SearchIndex.h"

namespace kw::report {
namespace {

// The files a SearchIndex writes, each as its list of lines.
class LinesByFile final : public PageSink {
 public:
  void Open(std::string_view name, Kind kind) override {
    EXPECT_EQ(kind, Kind::PlainText) << name;
    current_ = &files[std::string(name)];
  }
  void WriteHTMLLine(std::string_view line) override { current_->emplace_back(line); }
  void Close() override { current_ = nullptr; }
  void Abandon() noexcept override { current_ = nullptr; }

  std::map<std::string, std::vector<std::string>> files;

 private:
  std::vector<std::string>* current_ = nullptr;
};

// The lines of a data file between its opening and closing lines.
std::vector<std::string> Rows(const std::vector<std::string>& lines) {
  if (lines.size() < 2) return {};
  return {lines.begin() + 1, lines.end() - 1};
}

// The line of search.js that names the data files.
std::string KeysLine(const LinesByFile& sink, const std::string& script) {
  for (const std::string& line : sink.files.at(script)) {
    if (line.find("var KEYS = ") != std::string::npos) return line;
  }
  return {};
}

TEST(SearchIndexTest, SurnamesFoldAsThePageScriptFoldsThemAndFileUnderTheirFirstLetters) {
  struct Case {
    const char* surname;
    const char* folded;
    const char* key2;
  } cases[] = {
      {"Ångström", "angstrom", "an"},
      {"BÉDARD", "bedard", "be"},
      {"Bédard", "bedard", "be"},  // NFC é and...
      {"Be\xCC\x81"
       "dard",
       "bedard", "be"},                  // ...e with a combining accent
      {"İnce", "ince", "in"},            // the dot above goes with the accents
      {"Kozłowski", "kozłowski", "ko"},  // ł does not decompose: kept
      {"Łukasz", "łukasz", "_u"},        // so a first ł files under _
      {"Øster", "øster", "_s"},
      {"Straße", "straße", "st"},
      {"Алексеев", "алексеев", "__"},
      {"ΣΟΦΟΣ", "σοφος", "__"},  // a final sigma as at the word's end
      {"O'Brien", "o'brien", "o_"},
      {"van der Berg", "van der berg", "va"},
      {"1900", "1900", "__"},
      {"X", "x", "x_"},  // shorter than the key
      {"", "", "__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surname);
    EXPECT_EQ(common::FoldForSearch(c.surname), c.folded);
    EXPECT_EQ(SearchKey(c.surname, 2), c.key2);
    EXPECT_EQ(SearchKey(c.surname, 1), std::string(c.key2, 1));
  }
  EXPECT_EQ(SearchKey("  Bédard ", 2), "be");  // spaces around the stored name do not count
}

TEST(SearchIndexTest, NamesAreSafeScriptStrings) {
  struct Case {
    std::string text;
    std::string literal;
  } cases[] = {
      {"Renée", "\"Renée\""},
      {"</script><!--x-->", R"("\u003c/script\u003e\u003c!--x--\u003e")"},
      {R"(O"Hara \ Smith)", R"("O\"Hara \\ Smith")"},
      {"a\nb\tc\x7F", R"("a\u000ab\u0009c\u007f")"},
      {"line\xE2\x80\xA8para\xE2\x80\xA9", R"("line\u2028para\u2029")"},
      {"bad\xFF\xC3", R"("bad\ufffd\ufffd")"},      // not UTF-8
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // an encoded surrogate is not UTF-8 either
      {"Tom & Jerry's", R"("Tom \u0026 Jerry's")"},
      {"𝔄", "\"𝔄\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptString(c.text), c.literal) << c.text;
}

TEST(SearchIndexTest, WritesOneDataFilePerLetterAndTheScriptLast) {
  SearchIndex index("desc");
  index.Add("Bédard ", " Renée", "1820–1890", "desc1.htm#I2");
  index.Add("Bédard", "Paul", "", "desc1.htm#I3");  // the same surname: 0 in its place
  index.Add("Brown", "</script>", R"(O'Neil "Polly")", "desc2.htm#I4");
  index.Add("Łukasz", "Jan", "1901", "desc2.htm#I5");
  index.Add("", "Nobody", "", "desc3.htm#I6");
  index.Add("Adams", "Ann", "", "desc3.htm#I7");
  EXPECT_EQ(index.Count(), 6u);
  LinesByFile sink;
  const std::vector<std::string> written = index.Write(sink);
  EXPECT_EQ(written, (std::vector<std::string>{"descsearch-a.js", "descsearch-b.js",
                                               "descsearch-_.js", "descsearch.js"}));
  EXPECT_EQ(sink.files.size(), written.size());
  EXPECT_EQ(sink.files.at("descsearch-b.js"),
            (std::vector<std::string>{
                R"(kwSearchRows("b",'[\)",
                R"(["Bédard","Renée","1820–1890","desc1.htm#I2"],\)",
                R"([0,"Paul","","desc1.htm#I3"],\)",
                R"(["Brown","\\u003c/script\\u003e","O\'Neil \\"Polly\\"","desc2.htm#I4"]\)",
                "]');",
            }));
  EXPECT_EQ(Rows(sink.files.at("descsearch-_.js")),
            (std::vector<std::string>{R"(["Łukasz","Jan","1901","desc2.htm#I5"],\)",
                                      R"(["","Nobody","","desc3.htm#I6"]\)"}));
  EXPECT_EQ(KeysLine(sink, "descsearch.js"), R"(  var KEYS = {"a":1,"b":1,"_":1};)");

  SearchIndex empty("");
  LinesByFile none;
  EXPECT_EQ(empty.Write(none), std::vector<std::string>{"search.js"});
  EXPECT_EQ(KeysLine(none, "search.js"), "  var KEYS = {};");
}

// A letter past the split size is written as one file per first two letters, each with its own
// rows in the order they came; a small letter stays whole.
TEST(SearchIndexTest, ALargeLetterIsSplitByItsFirstTwoLetters) {
  SearchIndex index("", 150);
  const char* surnames[] = {"Baker", "Bédard", "Bédard", "B", "Brown", "Baker", "Bédard"};
  int rin = 0;
  for (const char* surname : surnames) {
    const std::string n = std::to_string(++rin);
    index.Add(surname, "Given" + n, "", "p.htm#I" + n);
  }
  index.Add("Carter", "Ann", "", "p.htm#I99");
  LinesByFile sink;
  EXPECT_EQ(index.Write(sink),
            (std::vector<std::string>{"search-ba.js", "search-be.js", "search-br.js",
                                      "search-b_.js", "search-c.js", "search.js"}));
  EXPECT_EQ(KeysLine(sink, "search.js"), R"(  var KEYS = {"b":["ba","be","br","b_"],"c":1};)");
  EXPECT_EQ(Rows(sink.files.at("search-ba.js")),
            (std::vector<std::string>{R"(["Baker","Given1","","p.htm#I1"],\)",
                                      R"(["Baker","Given6","","p.htm#I6"]\)"}));
  // A row keeps 0 for its surname only after a row of the same surname in its own file.
  EXPECT_EQ(Rows(sink.files.at("search-be.js")),
            (std::vector<std::string>{R"(["Bédard","Given2","","p.htm#I2"],\)",
                                      R"([0,"Given3","","p.htm#I3"],\)",
                                      R"(["Bédard","Given7","","p.htm#I7"]\)"}));
  EXPECT_EQ(sink.files.at("search-b_.js").front(), R"(kwSearchRows("b_",'[\)");
}

TEST(SearchIndexTest, TheBoxLoadsTheScriptOfItsRunsPrefix) {
  const std::vector<std::string> plain = SearchBoxLines("");
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.back(), R"(<script src="search.js" defer></script>)");
  std::string all;
  for (const std::string& line : plain) all += line + "\n";
  for (const char* part : {R"(role="search")", R"(<label for="kw-q">)", R"(id="kw-q")",
                           R"(type="search")", R"(<ol id="kw-hits")", R"(aria-live="polite")"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(SearchBoxLines("my \"site\"&").back(),
            R"(<script src="my%20%22site%22%26search.js" defer></script>)");
}

}  // namespace
}  // namespace kw::report
