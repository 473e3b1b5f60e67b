// A started program with a fresh tree and helpers that add individuals, families, children and
// notes straight through the tree's record sets, for the tests of the browse windows.
#pragma once

#include <string>

#include "forms/BrowseList.h"
#include "support/WindowFixture.h"

namespace kw::test {

struct BrowseFixture : WindowFixture {
  // Adds an individual with the next RIN and returns it.
  long AddIndi(const std::string& surname, const std::string& given, const std::string& sex = "M",
               const std::string& titl = "");
  // Adds a family and returns its MRIN; 0 for `husb` or `wife` means the spouse is not recorded.
  long AddFam(long husb, long wife, int marrNo, const std::string& date = "",
              const std::string& place = "", const std::string& div = "N");
  void AddChild(long mrin, long rin);
  void AddNote(long rin, const std::string& text);

  // Loads the browse window as View > Database would, without showing it.
  forms::BrowseList& Open();
  // Types into the search box.
  void Type(const std::string& text);
  // The RIN in the Identification frame.
  long ShownRin();

  long nextRin = 1;
  long nextMrin = 1;
};

}  // namespace kw::test
