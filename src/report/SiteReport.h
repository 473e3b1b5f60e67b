// The family web site: a page per person (every name, event and attribute in date order, notes,
// citations as footnotes, media, the family and a four-generation pedigree chart), a page per
// source and per place, the media gallery, the surname list and index of names, statistics and
// a search over every part of every name. Modern pages only.
//
// The pages lie in folders of the site so that no folder holds more than a thousand of them:
// person/<RIN / 1000>/<RIN>.html, source/<n / 1000>/<n>.html (n the source's record number),
// place/<n / 1000>/<n>.html (n the place's number); the media files and their thumbnails in
// media/ and media/thumb/. The site's own pages (index.html, the lists, the gallery and the
// statistics) lie in its folder.
//
// The people are walked in RIN order with the facts and names streamed alongside (db/SiteScans);
// memory holds the tree's links, each person's shown name and years, and per place a bounded
// list of its events, so a tree of a million people runs in a few hundred megabytes at most.
#pragma once

#include <string>

namespace kw::report {

class ModernStyle;
class ReportRun;

// The page of the person `rin` relative to the site's folder: "person/1/1234.html".
std::string PersonPagePath(long long rin);
// The page of a source by its record number, and of a place by its number.
std::string SourcePagePath(long long recNo);
std::string PlacePagePath(long long placeNo);

// Writes the whole site through the run (its pages, the stylesheet, the search files, the media
// files copied into the run's folder).
void SiteReport(ReportRun& run, const ModernStyle& style);

}  // namespace kw::report
