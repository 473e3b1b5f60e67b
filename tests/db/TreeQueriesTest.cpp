// The tree queries the reports share, over a small tree written row by row, and the links read
// into memory (FamilyLinks), which must answer every question as the queries do.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "StoreTestSupport.h"
#include "db/Database.h"
#include "db/FamilyLinks.h"
#include "db/PersonRecord.h"
#include "db/Recordset.h"
#include "db/TreeQueries.h"

namespace kw::db {
namespace {

class TreeQueriesTest : public test::NewTreeTest {
 protected:
  void Person(long long rin) {
    Recordset& indi = *tree->IndiTbl;
    indi.AddNew();
    indi.SetField("RIN", rin);
    indi.Update();
  }

  // A family row (unless `inFamTbl` is false) and its ChildTbl rows in the order given.
  void Family(const Value& mrin, const Value& husb, const Value& wife, const Value& marrNo,
              const std::vector<long long>& children, bool inFamTbl = true) {
    if (inFamTbl) {
      Recordset& fam = *tree->FamTbl;
      fam.AddNew();
      fam.SetField("MRIN", mrin);
      fam.SetField("Husb", husb);
      fam.SetField("Wife", wife);
      fam.SetField("MarrNo", marrNo);
      fam.Update();
    }
    Recordset& child = *tree->ChildTbl;
    for (long long rin : children) {
      child.AddNew();
      child.SetField("MRIN", mrin);
      child.SetField("RIN", rin);
      child.Update();
    }
  }

  std::vector<long long> Mrins(long long rin, bool asHusband) {
    std::vector<long long> mrins;
    for (const FamilyOfPerson& f : FamiliesOf(*tree->FamTbl, rin, asHusband)) {
      mrins.push_back(f.mrin);
    }
    return mrins;
  }
};

TEST_F(TreeQueriesTest, FamiliesComeInMarriageOrderAndChildrenAsListed) {
  for (long long rin : {1, 2, 3, 4, 5, 6, 7}) Person(rin);
  Family(10, 1, 2, Value(2), {5, 3, 4});
  Family(11, 1, 6, Value(), {});  // no marriage number: before the numbered ones
  Family(12, 1, 0, Value(1), {});
  Family(13, 7, 2, Value(1), {});

  EXPECT_EQ(Mrins(1, true), (std::vector<long long>{11, 12, 10}));
  EXPECT_EQ(Mrins(2, false), (std::vector<long long>{13, 10}));
  EXPECT_TRUE(Mrins(1, false).empty());  // a husband is no wife
  EXPECT_TRUE(Mrins(4, true).empty());
  std::vector<FamilyOfPerson> ofWife = FamiliesOf(*tree->FamTbl, 2, false);
  ASSERT_EQ(ofWife.size(), 2u);
  EXPECT_EQ(ofWife[1].spouse, 1);
  EXPECT_EQ(ofWife[1].marrNo.AsLong(), 2);
  EXPECT_EQ(FamiliesOf(*tree->FamTbl, 1, true)[2].spouse, 2);

  EXPECT_EQ(ChildrenOf(*tree->ChildTbl, 10), (std::vector<long long>{5, 3, 4}));
  EXPECT_TRUE(ChildrenOf(*tree->ChildTbl, 11).empty());
  EXPECT_TRUE(ChildrenOf(*tree->ChildTbl, 99).empty());
}

TEST_F(TreeQueriesTest, ParentsAreTheFirstFamilyAsAChildWhenItIsInTheTree) {
  for (long long rin : {1, 2, 3, 4, 5}) Person(rin);
  Family(10, 1, 2, Value(1), {3, 5});
  Family(11, 0, 2, Value(1), {5});         // a second family of 5: not the parents
  Family(12, 1, 2, Value(1), {4}, false);  // only ChildTbl knows it

  std::optional<Parents> parents = ParentsOf(*tree, 5);
  ASSERT_TRUE(parents);
  EXPECT_EQ(parents->mrin, 10);
  EXPECT_EQ(parents->husb, 1);
  EXPECT_EQ(parents->wife, 2);
  EXPECT_EQ(ParentFamilyOf(*tree->ChildTbl, 4), 12);
  EXPECT_FALSE(ParentsOf(*tree, 4));  // the family is not in FamTbl
  EXPECT_FALSE(ParentsOf(*tree, 1));  // nobody's child
  EXPECT_FALSE(SpousesOf(*tree->FamTbl, 12));

  EXPECT_TRUE(SeekPerson(*tree->IndiTbl, 4));
  EXPECT_EQ((*tree->IndiTbl)["RIN"].AsLong(), 4);
  EXPECT_FALSE(SeekPerson(*tree->IndiTbl, 9));
}

// Every question asked of the links for the RINs and MRINs 0 .. 12 has the answer of the
// record-set queries: marriage numbers missing, repeated or out of order, a missing husband or
// wife, a family only ChildTbl knows, an MRIN twice in FamTbl, a child of two families, a child
// link to nobody.
TEST_F(TreeQueriesTest, FamilyLinksAnswerAsTheQueries) {
  for (long long rin : {1, 2, 3, 4, 5, 6, 7, 8, 9}) Person(rin);
  Family(10, 1, 2, Value(2), {5, 3, 4});
  Family(11, 1, 6, Value(), {7});
  Family(12, 1, Value(), Value(2), {8, 11});  // 11 is nobody
  Family(9, 7, 2, Value(1), {});
  Family(3, Value(), 6, Value(), {9, 5});
  Family(4, 8, 9, Value(1), {3}, false);
  Family(12, 4, 5, Value(1), {});  // a second record of MRIN 12
  Family(Value(), 6, 8, Value(1), {});

  FamilyLinks links(*tree->Db);
  ChildLinks childrenAlone(*tree->Db);  // as the Family Group Records read them
  EXPECT_THROW(childrenAlone.ParentFamilyOf(1), std::logic_error);
  for (long long key = 0; key <= 12; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(links.HasPerson(key), SeekPerson(*tree->IndiTbl, key));
    for (bool asHusband : {true, false}) {
      std::vector<FamilyOfPerson> expected = FamiliesOf(*tree->FamTbl, key, asHusband);
      std::span<const std::uint32_t> got = links.FamiliesOf(key, asHusband);
      ASSERT_EQ(got.size(), expected.size()) << (asHusband ? "husband" : "wife");
      for (std::size_t i = 0; i < got.size(); ++i) {
        const FamilyLinks::Family& family = links.FamilyAt(got[i]);
        EXPECT_EQ(family.mrin, expected[i].mrin);
        EXPECT_EQ(asHusband ? family.wife : family.husb, expected[i].spouse);
      }
    }
    std::vector<long long> children = ChildrenOf(*tree->ChildTbl, key);
    std::span<const FamilyLinks::Number> linked = links.ChildrenOf(key);
    EXPECT_EQ(std::vector<long long>(linked.begin(), linked.end()), children);
    linked = childrenAlone.ChildrenOf(key);
    EXPECT_EQ(std::vector<long long>(linked.begin(), linked.end()), children);
    EXPECT_EQ(links.ParentFamilyOf(key), ParentFamilyOf(*tree->ChildTbl, key));
    std::optional<Parents> parents = ParentsOf(*tree, key);
    std::optional<Parents> linkedParents = links.ParentsOf(key);
    ASSERT_EQ(linkedParents.has_value(), parents.has_value());
    if (parents) {
      EXPECT_EQ(linkedParents->mrin, parents->mrin);
      EXPECT_EQ(linkedParents->husb, parents->husb);
      EXPECT_EQ(linkedParents->wife, parents->wife);
    }
  }
}

// The main window's reader of one person gives the same relatives as the queries: the families
// as husband and as wife in MarrNo order, their children in ChildTbl order, the parents of the
// first family as a child, and the other children of every family as a child as siblings.
TEST_F(TreeQueriesTest, PersonRecordsGiveTheRelativesTheQueriesGive) {
  for (long long rin : {1, 2, 3, 4, 5, 6, 7, 8, 9}) Person(rin);
  Family(10, 1, 2, Value(2), {5, 3, 4});
  Family(11, 1, 6, Value(), {7});
  Family(12, 1, Value(), Value(1), {8, 11});  // 11 is nobody
  Family(9, 7, 2, Value(1), {});
  Family(3, Value(), 6, Value(), {9, 5});  // 5 is a child of two families
  Family(4, 8, 9, Value(1), {3}, false);   // not in FamTbl: no parents, but siblings

  PersonRecordReader reader(*tree->Db);
  EXPECT_FALSE(reader.Read(99).found);
  for (long long rin = 1; rin <= 9; ++rin) {
    SCOPED_TRACE(rin);
    PersonRecord r = reader.Read(rin);
    ASSERT_TRUE(r.found);
    EXPECT_FALSE(r.whole) << "rows written straight into the fixed tables";
    std::vector<FamilyOfPerson> expected = FamiliesOf(*tree->FamTbl, rin, true);
    for (const FamilyOfPerson& f : FamiliesOf(*tree->FamTbl, rin, false)) expected.push_back(f);
    ASSERT_EQ(r.families.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(r.families[i].mrin, expected[i].mrin);
      EXPECT_EQ(r.families[i].spouse ? r.families[i].spouse->rin : 0, expected[i].spouse);
      std::vector<long long> children;
      for (const PersonLink& c : r.families[i].children) children.push_back(c.rin);
      EXPECT_EQ(children, ChildrenOf(*tree->ChildTbl, expected[i].mrin));
    }
    std::optional<Parents> parents = ParentsOf(*tree, rin);
    std::vector<long long> first;
    for (std::size_t i = 0; i < r.parents.size() && i < 2; ++i) first.push_back(r.parents[i].rin);
    std::vector<long long> want;
    if (parents && parents->husb) want.push_back(parents->husb);
    if (parents && parents->wife) want.push_back(parents->wife);
    EXPECT_EQ(first, want);
  }
  // 1's families: MarrNo 1 (MRIN 12) and 2 (MRIN 10) after the one without a number (MRIN 11).
  PersonRecord one = reader.Read(1);
  ASSERT_EQ(one.families.size(), 3u);
  EXPECT_EQ(one.families[0].mrin, 11);
  EXPECT_EQ(one.families[1].mrin, 12);
  EXPECT_EQ(one.families[2].mrin, 10);
  EXPECT_FALSE(one.families[1].spouse.has_value()) << "MRIN 12 names no wife";
  EXPECT_FALSE(one.families[1].children[1].known) << "RIN 11 is nobody";
  // 5 is a child of MRIN 10 and of MRIN 3: both pairs of parents, siblings of both, once each.
  PersonRecord five = reader.Read(5);
  std::vector<long long> parents, siblings;
  for (const PersonLink& p : five.parents) parents.push_back(p.rin);
  for (const PersonLink& p : five.siblings) siblings.push_back(p.rin);
  EXPECT_EQ(parents, (std::vector<long long>{1, 2, 6}));
  EXPECT_EQ(siblings, (std::vector<long long>{3, 4, 9}));
  // 3 is also the child of a family FamTbl lacks: no parents from it, but no failure either.
  EXPECT_EQ(reader.Read(3).siblings.size(), 2u);
}

}  // namespace
}  // namespace kw::db
