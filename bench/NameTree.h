// A tree file whose IndiTbl holds a given number of individuals with made-up names, built by the
// store itself in one statement: for the browse benchmark and the tests of the browse grid on
// large trees. Surnames and given names come from a hash of the record number, so the names
// are spread over the alphabet independently of the order the records were added in; about
// 58,000 different surnames, with both upper and lower case letters.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "db/Database.h"
#include "db/Schema.h"

namespace kw::bench {

inline void MakeNameTree(const std::filesystem::path& path, long count) {
  std::unique_ptr<db::Database> db =
      db::Database::CreateDatabase(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
  db::CreateIndiTbl(*db);
  db::CreateChildTbl(*db);
  db::CreateFamTbl(*db);
  db::CreateNotesTbl(*db);
  db::CreateRegiTbl(*db);
  db::CreateOptionsTbl(*db);
  db::CreateStatsTbl(*db);
  db::CreateAhnenTbl(*db);
  db::CreateXrefTbl(*db);
  // A name of five letters from hash h: consonant, vowel, consonant, vowel, ending.
  auto name = [](const std::string& h) {
    return "upper(substr('bcdfghjklmnprstvwz', " + h + " % 18 + 1, 1)) || substr('aeiou', " + h +
           " / 18 % 5 + 1, 1) || substr('bcdfghjklmnprstvwz', " + h +
           " / 90 % 18 + 1, 1) || substr('aeiouy', " + h +
           " / 1620 % 6 + 1, 1) || substr('nrstlm', " + h + " / 9720 % 6 + 1, 1)";
  };
  db::Transaction fill(*db);
  db->Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(count) +
      "), h(i, a, b) AS (SELECT i, i * 2654435761 % 1000003, (i * 40503 + 17) % 999983 FROM n) "
      "INSERT INTO IndiTbl (RIN, Surname, GivenNames, Titl, Refn, Sex) SELECT i, " +
      name("a") + ", " + name("b") +
      ", '', 'R' || i, CASE i % 2 WHEN 0 THEN 'F' ELSE 'M' END FROM h");
  db->Execute("UPDATE StatsTbl SET IndiCnt = " + std::to_string(count));
  fill.Commit();
}

}  // namespace kw::bench
