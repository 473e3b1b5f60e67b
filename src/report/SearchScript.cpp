/*
 * Holds the ending that the search scripts share, and a writer that sends script text to a page.
 * kSearchListScript fills the list under the box with links to at most LIMIT hits. Each search
 * gets a number, so an answer that arrives after a newer input is dropped. On submit it follows
 * the first hit, or waits for the newest answer when that is not yet shown. WriteScriptLines
 * passes any text to a PageSink one line at a time.
 */
#include "report/SearchScript.h"

#include "report/PageSink.h"

namespace kw::report {

// The text ends with "})();", so the script written before it must open the function expression
// that this closes. On submit, shown === asked means the newest answer is already on screen.
const std::string_view kSearchListScript = R"JS(  function item(text, className) {
    var li = document.createElement("li");
    li.className = className;
    li.textContent = text;
    return li;
  }
  function show(hits) {
    list.textContent = "";
    if (hits === null) return;
    if (hits.length === 0) list.appendChild(item(NONE, "kw-none"));
    hits.slice(0, LIMIT).forEach(function (r) {
      var li = document.createElement("li");
      var a = document.createElement("a");
      a.href = hrefOf(r);
      a.textContent = nameOf(r);
      li.appendChild(a);
      if (r.years) {
        var years = document.createElement("span");
        years.className = "kw-years";
        years.textContent = r.years;
        li.appendChild(document.createTextNode(" "));
        li.appendChild(years);
      }
      list.appendChild(li);
    });
    if (hits.length > LIMIT) list.appendChild(item(MORE.replace("{0}", LIMIT), "kw-more"));
  }
  var asked = 0;
  var shown = -1;
  var follow = false;
  function followFirst() {
    var first = list.querySelector("a");
    follow = false;
    if (first) window.location.href = first.href;
  }
  async function update() {
    var ask = ++asked;
    var text = box.value;
    var hits = text.trim() ? await find(text) : null;
    if (ask !== asked) return;
    show(hits);
    shown = ask;
    if (follow) followFirst();
  }
  box.addEventListener("input", update);
  if (box.form) box.form.addEventListener("submit", function (e) {
    e.preventDefault();
    if (shown === asked) followFirst(); else follow = true;
  });
  if (box.value) update();
})();)JS";

void WriteScriptLines(PageSink& sink, std::string_view text) {
  // Example: "a\n\nb\n" writes "a", "" and "b". A final newline adds no empty line, and an empty
  // text writes nothing.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    sink.WriteHTMLLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

}  // namespace kw::report
