// Writes a small hand-made site that uses the search box: an entry page with the box and two
// pages of people, and the index of those people split small so that both kinds of data file
// (a letter, and a letter's first two letters) are there. The browser test of the box reads it.
//
// usage: kw_search_demo FOLDER
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "report/PageSink.h"
#include "report/SearchIndex.h"

namespace {

struct Person {
  std::string surname, given, years;
  int rin;
};

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

void WritePage(const std::string& path, const std::string& title,
               const std::vector<std::string>& body) {
  std::ofstream page(path, std::ios::binary);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>" << title << "</title>\n</head>\n<body>\n<header>\n";
  for (const std::string& line : kw::report::SearchBoxLines("")) page << line << "\n";
  page << "</header>\n<main>\n<h1>" << title << "</h1>\n";
  for (const std::string& line : body) page << line << "\n";
  page << "</main>\n</body>\n</html>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kw_search_demo FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<Person> people = {
      {"Bédard", "Renée", "1820–1890", 2},      {"Bédard", "Paul Émile", "1822–1870", 3},
      {"Brown", "</script><b>bold</b>", "", 4}, {"Łukasz", "Jan", "1901", 5},
      {"O'Brien", R"("Polly" \ Ann)", "", 7},   {"Sanders", "Ann", "", 6},
  };
  for (int i = 0; i < 60; ++i) {
    people.push_back({"Smith", "Child " + std::to_string(100 + i), "", 100 + i});
  }
  kw::report::SearchIndex index("", 400);
  std::vector<std::string> first, second;
  for (const Person& p : people) {
    const std::string page = p.rin < 100 ? "people1.htm" : "people2.htm";
    index.Add(p.surname, p.given, p.years, page + "#I" + std::to_string(p.rin));
    (p.rin < 100 ? first : second)
        .push_back("<section id=\"I" + std::to_string(p.rin) + "\"><h2>" + Escape(p.given) + " " +
                   Escape(p.surname) + "</h2>" + (p.years.empty() ? "" : "<p>" + p.years + "</p>") +
                   "</section>");
  }
  kw::report::FolderPages sink(folder);
  index.Write(sink);
  WritePage(folder + "/index.html", "Search demo", {"<p>Type a surname in the box.</p>"});
  WritePage(folder + "/people1.htm", "People", first);
  WritePage(folder + "/people2.htm", "The Smiths", second);
  return 0;
}
