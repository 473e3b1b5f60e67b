// The four report bodies the run dispatches to by report type. Each writes its pages through
// the report window (GenStatus.h describes the order every report keeps).
#pragma once

namespace kw::report {

class GenStatus;

// "Descendancy List": the nested outline of the start individual's descendants.
void DescList(GenStatus& gs);
// "Modified Register": the descendants by generation, numbered, with their families.
void ModiRegList(GenStatus& gs);
// "Family Group Records": one record per individual, the surname list, index and GENDEX file.
void FamReportList(GenStatus& gs);
// "Ahnentafel List": the start individual's ancestors by Ahnentafel number.
void AhnenList(GenStatus& gs);

}  // namespace kw::report
