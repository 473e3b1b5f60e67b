// The four report bodies the run dispatches to by report type. Each writes its pages through
// run (ReportRun.h describes the order every report keeps).
#pragma once

namespace kw::report {

class ReportRun;
class DescendancyRenderer;
class AncestryRenderer;
class RegisterRenderer;
class RecordRenderer;

// "Descendancy List": the nested outline of the start individual's descendants.
void DescList(ReportRun& gs);
// The same through a renderer of the caller's choice.
void DescList(ReportRun& gs, DescendancyRenderer& out);
// "Modified Register": the descendants by generation, numbered, with their families.
void ModiRegList(ReportRun& gs);
void ModiRegList(ReportRun& gs, RegisterRenderer& out);
// "Family Group Records": one record per individual, the surname list, index and GENDEX file.
void FamReportList(ReportRun& gs);
void FamReportList(ReportRun& gs, RecordRenderer& out);
// "Ahnentafel List": the start individual's ancestors by Ahnentafel number.
void AhnenList(ReportRun& gs);
void AhnenList(ReportRun& gs, AncestryRenderer& out);

}  // namespace kw::report
