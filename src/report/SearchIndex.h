// STUB until the search module lands.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "report/PageSink.h"
namespace kw::report {
class SearchIndex {
 public:
  explicit SearchIndex(std::string prefix) : prefix_(std::move(prefix)) {}
  void Add(std::string_view, std::string_view, std::string_view, std::string_view) { ++n_; }
  std::size_t Count() const { return n_; }
  std::vector<std::string> Write(PageSink& sink) const {
    sink.Open(prefix_ + "search.js", PageSink::Kind::PlainText);
    sink.WriteHTMLLine("// search");
    sink.Close();
    return {prefix_ + "search.js"};
  }
 private:
  std::string prefix_;
  std::size_t n_ = 0;
};
}
