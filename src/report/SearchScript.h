// What the two search boxes' scripts share (the modern reports' search by surname, the family
// web site's by any part of a name): the list of hits under the box, and following the first
// hit when the form is sent.
#pragma once

#include <string_view>

namespace kw::report {

class PageSink;

// The end of a search script. Before it the script defines LIMIT (hits shown at most), box and
// list (the input and the list under it), NONE and MORE (the texts for no hit and for more
// than LIMIT, where "{0}" stands for LIMIT), find(text) (a promise of the hits; null for a text
// of no words), hrefOf(hit) and nameOf(hit); a hit may have years.
extern const std::string_view kSearchListScript;

// Writes a script's text a line at a time, each line as it is.
void WriteScriptLines(PageSink& sink, std::string_view text);

}  // namespace kw::report
