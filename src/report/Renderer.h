// The renderers of the lineage reports: what a report body hands its content (Content.h) to. A
// body walks, numbers and decides what is shown; it never knows the style. The run picks the
// renderer of its page style (RendererFor); a renderer of another kind (the tests' plain text)
// takes the same calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/Content.h"

namespace kw::report {

class ReportRun;
struct FamPages;

// The Descendancy List: one outline on one page. Begin, then for each descendant a Descendant
// line, their spouses' Spouse lines and, inside it, their children's descent, then the
// descendant's Close; End at the end of the page.
class DescendancyRenderer {
 public:
  virtual ~DescendancyRenderer() = default;
  virtual void Begin(const PageHeading& page) = 0;
  // A descendant: the line opens the descendant's part of the outline, which Close ends.
  virtual void Descendant(const DescLine& line) = 0;
  // A spouse of the descendant whose part is open.
  virtual void Spouse(const DescLine& line) = 0;
  virtual void Close() = 0;
  virtual void End() = 0;
};

// The Ahnentafel List: one page, the ancestors in number order, each generation after its
// heading (Generation: 1 for the start individual's).
class AncestryRenderer {
 public:
  virtual ~AncestryRenderer() = default;
  virtual void Begin(const PageHeading& page) = 0;
  virtual void Generation(long long generation) = 0;
  virtual void Ancestor(const AncestorLine& line) = 0;
  virtual void End() = 0;
};

// The Modified Register: pages (one, or one per generation), each with generation headings
// and entries. EndPage gets the page as it ends, with the pages it turns to.
class RegisterRenderer {
 public:
  virtual ~RegisterRenderer() = default;
  virtual void BeginPage(const RegisterPage& page) = 0;
  virtual void Generation(long long generation) = 0;
  virtual void Entry(const RegisterEntry& entry) = 0;
  virtual void EndPage(const RegisterPage& page) = 0;
};

// The Family Group Records: numbered pages of records, then the surname list and index.
class RecordRenderer {
 public:
  virtual ~RecordRenderer() = default;
  // What a record shows of a relative, made once when the walk meets them: the name and the
  // dates after it in a child list. `person` as shown.
  virtual std::string Name(const Person& person) const = 0;
  virtual std::string Dates(const Person& person) const = 0;
  // Page `pageNo` of `pageCount`, opened.
  virtual void BeginPage(const FamPages& pages, long long pageNo, long long pageCount) = 0;
  virtual void Record(const FamilyRecord& record) = 0;
  // The end of a page, before it is closed; `withIndex`: the run writes the surname list.
  virtual void EndPage(bool withIndex) = 0;
  // The surname list and index of names (and gendex.txt with `withGendex`); false when cancelled.
  virtual bool Index(const FamPages& pages, bool withGendex) = 0;
};

// The renderers of the run's page style, writing through the run's open page.
std::unique_ptr<DescendancyRenderer> DescendancyRendererFor(ReportRun& run);
std::unique_ptr<AncestryRenderer> AncestryRendererFor(ReportRun& run);
std::unique_ptr<RegisterRenderer> RegisterRendererFor(ReportRun& run);
std::unique_ptr<RecordRenderer> RecordRendererFor(ReportRun& run);

// A note as the modern pages show it: paragraphs at its empty lines, each escaped (HTML in a
// note is shown as text) with its other line breaks as "<br>".
std::vector<std::string> ModernNoteParagraphs(std::string_view note);

// Each style's renderers, for the choice above and for tests.
std::unique_ptr<DescendancyRenderer> ClassicDescendancy(ReportRun& run);
std::unique_ptr<DescendancyRenderer> ModernDescendancy(ReportRun& run);
std::unique_ptr<AncestryRenderer> ClassicAncestry(ReportRun& run);
std::unique_ptr<AncestryRenderer> ModernAncestry(ReportRun& run);
std::unique_ptr<RegisterRenderer> ClassicRegister(ReportRun& run);
std::unique_ptr<RegisterRenderer> ModernRegister(ReportRun& run);
std::unique_ptr<RecordRenderer> ClassicRecords(ReportRun& run);
std::unique_ptr<RecordRenderer> ModernRecords(ReportRun& run);

}  // namespace kw::report
