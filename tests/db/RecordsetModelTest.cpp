// Random adds, changes, deletes, moves and seeks on a record set, checked step by step against a
// plain model: a list of rows sorted by key and rowid, with the key order written out here
// (Null first; text without regard to ASCII case and trailing spaces, then bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "db/Database.h"
#include "db/Recordset.h"

namespace kw::db {
namespace {

// A Row is one model row. It holds the values written to K1 and K2, the rowid reported by
// LastModified, and the Tag value, which rises with every write so each write can be told apart.
struct Row {
  Value k1;  // Text
  Value k2;  // Long
  std::int64_t rowid;
  long tag;
};

// CompareText drops trailing spaces, then compares byte by byte with ASCII A–Z folded to lower
// case; a text that is a prefix of the other comes first. For example, "AB " and "ab" compare
// equal, "a b" sorts before "ab" because a space (32) is below 'b', and byte 0xE9 (233) sorts
// after 'z' (122).
int CompareText(std::string_view a, std::string_view b) {
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto fold = [](char c) {
      auto u = static_cast<unsigned char>(c);
      return u >= 'A' && u <= 'Z' ? u + 32 : u;
    };
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Null comes before any value and two Nulls are equal. Otherwise the type of `a` decides how the
// two are compared, which works because each column of the table holds one type.
int CompareValue(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
  if (a.IsText()) return CompareText(a.TextView(), b.TextView());
  return a.AsLong() == b.AsLong() ? 0 : a.AsLong() < b.AsLong() ? -1 : 1;
}

// The position key: the index fields, then the rowid.
struct Key {
  // The key holds K1 alone, or K1 then K2, depending on how many fields the index under test has.
  std::vector<Value> fields;
  std::int64_t rowid;
};

// The model holds the rows, kept sorted by Sort, and n_, which is 1 for the "First" index and 2
// for "Both". ModelWalk reads and changes both members directly.
class Model {
 public:
  explicit Model(int indexFields) : n_(indexFields) {}

  // The rowid comes last in the key, so no two rows share a key, and the position of a deleted row
  // still falls between its neighbours.
  Key KeyOf(const Row& row) const {
    Key key{{row.k1}, row.rowid};
    if (n_ == 2) key.fields.push_back(row.k2);
    return key;
  }

  // Compares the first `m` index fields of a row with `keys`.
  int ComparePrefix(const Row& row, const std::vector<Value>& keys, std::size_t m) const {
    // Seeks compare only as many fields as they were given. A one-field seek on "Both" therefore
    // matches a row whatever its K2 is.
    Key key = KeyOf(row);
    for (std::size_t i = 0; i < m; ++i) {
      if (int c = CompareValue(key.fields[i], keys[i]); c != 0) return c;
    }
    return 0;
  }
  // CompareKey gives the full order, rowid included, and After and Before use it to find the
  // neighbours of the current position.
  int CompareKey(const Row& row, const Key& key) const {
    if (int c = ComparePrefix(row, key.fields, key.fields.size()); c != 0) return c;
    return row.rowid == key.rowid ? 0 : row.rowid < key.rowid ? -1 : 1;
  }

  // Rows stay sorted by index key and rowid; call after every change.
  void Sort() {
    // The sort uses the same Null, text and number order as CompareValue, with the rowid breaking
    // ties.
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      if (int c = CompareValue(a.k1, b.k1); c != 0) return c < 0;
      if (n_ == 2) {
        if (int c = CompareValue(a.k2, b.k2); c != 0) return c < 0;
      }
      return a.rowid < b.rowid;
    });
  }
  const std::vector<Row>& Sorted() const { return rows; }

  // Find gives null once the row has been deleted, whichever record set deleted it.
  Row* Find(std::int64_t rowid) {
    for (Row& row : rows) {
      if (row.rowid == rowid) return &row;
    }
    return nullptr;
  }

  std::vector<Row> rows;
  int n_;
};

// Where the record set should stand.
struct Position {
  // Bof and Eof mean before the first row and after the last. BofEof is both at once, which
  // happens when the table is empty or when there is nothing to land on. Gone means the current
  // record has been deleted while the record set stays at its place in the order.
  enum State { Bof, Eof, BofEof, On, Gone } state = BofEof;
  Key key;  // On / Gone: the record's key as last seen
};

// ModelWalk takes random steps on rs_ while other_, on the same table, changes records behind
// rs_'s back. After each step it checks rs_ against the model's position and rows.
class ModelWalk {
 public:
  ModelWalk(Recordset& rs, Recordset& other, Model& model, unsigned seed)
      : rs_(rs), other_(other), model_(model), random_(seed) {}

  // The trace names the step while Verify runs. The loop stops at the first step after any failure
  // in the test, so the log shows where the record set and the model first differ.
  void Run(int steps) {
    for (int step = 0; step < steps; ++step) {
      std::string what = Step();
      SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
      // Stretches that read only index fields alternate with stretches that read the others
      // too, as the store reads whole records only for callers that want them.
      Verify(step / 40 % 2 == 0);
      if (::testing::Test::HasFailure()) return;
    }
  }

 private:
  // Pick draws a number uniformly from 0 to n − 1 with the seeded generator, so the same seed
  // replays the same walk.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  Value RandomText() {
    // The texts include Null, the empty text, a single space, case variants, trailing spaces, an
    // inner space and a high byte, which are values the key order treats as equal or as very
    // close.
    static const std::vector<Value> texts = {kNull, "",  " ",  "a",    "A", "a  ", "ab", "AB ",
                                             "b",   "B", "ba", "\xE9", "z", "Zz",  "a b"};
    return texts[Pick(static_cast<int>(texts.size()))];
  }
  Value RandomNumber() {
    static const std::vector<Value> numbers = {kNull, -5, 0, 1, 2, 3, 100};
    return numbers[Pick(static_cast<int>(numbers.size()))];
  }

  // The key of the current row (refreshed from the model when the row still exists).
  Key CurrentKey() {
    // When another record set has changed the current row, its key has moved, so the key is read
    // again from the model. When the row is gone, the last key seen is kept as the place between
    // its neighbours.
    if (const Row* row = model_.Find(pos_.key.rowid)) pos_.key = model_.KeyOf(*row);
    return pos_.key;
  }

  void Land(const std::optional<Row>& row, Position::State otherwise) {
    if (row) {
      pos_.state = Position::On;
      pos_.key = model_.KeyOf(*row);
    } else {
      pos_.state = otherwise;
    }
  }

  // After gives the first row above the key. Because the key includes the rowid, this also works
  // from a Gone position.
  std::optional<Row> After(const Key& key) {
    for (const Row& row : model_.Sorted()) {
      if (model_.CompareKey(row, key) > 0) return row;
    }
    return std::nullopt;
  }
  std::optional<Row> Before(const Key& key) {
    const auto& sorted = model_.Sorted();
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
      if (model_.CompareKey(*it, key) < 0) return *it;
    }
    return std::nullopt;
  }

  void ExpectThrow(const std::function<void()>& action) { EXPECT_THROW(action(), DbError); }

  // Pick(16) spreads the steps out as follows: add 2, edit 1, delete 1, another record set's
  // change 1, MoveNext 2, MovePrevious 1, MoveFirst or MoveLast 1, tag 2, and seek 5.
  std::string Step() {
    const bool on = pos_.state == Position::On;
    switch (Pick(16)) {
      case 0:
      case 1: {  // add through either record set
        Recordset& rs = Pick(2) == 0 ? rs_ : other_;
        Row row{RandomText(), RandomNumber(), 0, ++lastTag_};
        rs.AddNew();
        rs.SetField("K1", row.k1);
        rs.SetField("K2", row.k2);
        rs.SetField("Tag", row.tag);
        rs.Update();
        // LastModified reports the new record's rowid, and the model stores it in the row.
        row.rowid = rs.LastModified();
        model_.rows.push_back(row);
        model_.Sort();
        // Whichever record set added the row, pos_ is not changed, so the walk expects an add to
        // leave rs_ where it was.
        if (&rs == &other_ || pos_.state != Position::On) return "add elsewhere";
        return "add";
      }
      case 2: {  // change the current record
        if (!on) return "no edit";
        Value k1 = RandomText();
        Value k2 = RandomNumber();
        rs_.Edit();
        rs_.SetField("K1", k1);
        rs_.SetField("K2", k2);
        rs_.Update();
        for (Row& row : model_.rows) {
          if (row.rowid == pos_.key.rowid) {
            row.k1 = k1;
            row.k2 = k2;
            // The refreshed key makes the position follow the edited record to its new place in
            // the order.
            pos_.key = model_.KeyOf(row);
          }
        }
        model_.Sort();
        return "edit";
      }
      case 3: {  // delete the current record
        if (!on) return "no delete";
        rs_.Delete();
        CurrentKey();  // the key as it stood (another record set may have changed it)
        std::erase_if(model_.rows, [&](const Row& row) { return row.rowid == pos_.key.rowid; });
        pos_.state = Position::Gone;
        return "delete";
      }
      case 4: {  // another record set changes or deletes some record, maybe ours
        if (model_.rows.empty()) return "nothing to change";
        // The rowid is copied out before erase_if, because the removal moves the elements that
        // `row` refers to.
        Row& row = model_.rows[Pick(static_cast<int>(model_.rows.size()))];
        other_.SetBookmark(row.rowid);
        if (Pick(3) == 0) {
          other_.Delete();
          std::int64_t rowid = row.rowid;
          if (pos_.state == Position::On && pos_.key.rowid == rowid) {
            CurrentKey();
            pos_.state = Position::Gone;
          }
          std::erase_if(model_.rows, [&](const Row& r) { return r.rowid == rowid; });
          return "other deletes";
        }
        // Only K1 changes here. If this is rs_'s record, pos_.key is stale until CurrentKey
        // refreshes it.
        row.k1 = RandomText();
        other_.Edit();
        other_.SetField("K1", row.k1);
        other_.Update();
        model_.Sort();
        return "other edits";
      }
      case 5:
      case 6: {
        // At Eof, with or without Bof, MoveNext must throw, and the expected position stays as it
        // is.
        if (pos_.state == Position::Eof || pos_.state == Position::BofEof) {
          ExpectThrow([&] { rs_.MoveNext(); });
          return "MoveNext at EOF";
        }
        rs_.MoveNext();
        // From Bof, MoveNext lands on the first row, or on BofEof when the table is empty. From On
        // or Gone, it lands on the row after the current key.
        if (pos_.state == Position::Bof) {
          Land(model_.Sorted().empty() ? std::nullopt : std::optional<Row>(model_.Sorted().front()),
               Position::BofEof);
        } else {
          Land(After(CurrentKey()), Position::Eof);
        }
        return "MoveNext";
      }
      case 7: {
        if (pos_.state == Position::Bof || pos_.state == Position::BofEof) {
          ExpectThrow([&] { rs_.MovePrevious(); });
          return "MovePrevious at BOF";
        }
        rs_.MovePrevious();
        // From Eof, MovePrevious lands on the last row. From On or Gone, it lands on the row below
        // the current key.
        if (pos_.state == Position::Eof) {
          Land(model_.Sorted().empty() ? std::nullopt : std::optional<Row>(model_.Sorted().back()),
               Position::BofEof);
        } else {
          Land(Before(CurrentKey()), Position::Bof);
        }
        return "MovePrevious";
      }
      case 8: {
        const bool first = Pick(2) == 0;
        if (first) {
          rs_.MoveFirst();
        } else {
          rs_.MoveLast();
        }
        const auto& sorted = model_.Sorted();
        Land(sorted.empty() ? std::nullopt
                            : std::optional<Row>(first ? sorted.front() : sorted.back()),
             Position::BofEof);
        return first ? "MoveFirst" : "MoveLast";
      }
      case 9:
      case 10: {  // a field outside the indexes, of the current record or of any through the other
        const bool own = Pick(2) == 0;
        if (own && !on) return "no tag";
        if (!own && model_.rows.empty()) return "nothing to tag";
        // `on` implies the row still exists, because every deletion of rs_'s record sets the state
        // to Gone, so Find cannot return null here.
        Row& row = own ? *model_.Find(pos_.key.rowid)
                       : model_.rows[Pick(static_cast<int>(model_.rows.size()))];
        Recordset& rs = own ? rs_ : other_;
        if (!own) other_.SetBookmark(row.rowid);
        row.tag = ++lastTag_;
        rs.Edit();
        rs.SetField("Tag", row.tag);
        rs.Update();
        // The new Tag is read back through the record set that wrote it.
        EXPECT_EQ(rs.Field("Tag"), Value(row.tag));
        return own ? "tag" : "other tags";
      }
      default: {  // seek
        static const char* comparisons[] = {"=", ">=", ">", "<=", "<"};
        std::string comparison = comparisons[Pick(5)];
        std::vector<Value> keys = {RandomText()};
        // Half of the seeks on "Both" give K2 as well, so seeks on the whole key and on part of
        // the key are both exercised.
        if (model_.n_ == 2 && Pick(2) == 0) keys.push_back(RandomNumber());
        rs_.Seek(comparison, keys);
        const std::size_t m = keys.size();
        std::optional<Row> found;
        const auto& sorted = model_.Sorted();
        // The forward comparisons take the first row in order that meets the comparison; for "=",
        // that row must also compare equal, or the seek finds nothing. For example, ">" with "a"
        // skips "A", "a" and "a  ", because all of them compare equal to "a". A failed seek ends
        // at Eof.
        if (comparison == "=" || comparison == ">=" || comparison == ">") {
          for (const Row& row : sorted) {
            int c = model_.ComparePrefix(row, keys, m);
            if ((comparison == ">" && c > 0) || (comparison != ">" && c >= 0)) {
              if (comparison != "=" || c == 0) found = row;
              break;
            }
          }
          Land(found, Position::Eof);
        } else {
          // "<" and "<=" scan from the end of the order, and a failed seek of either kind ends at
          // Bof.
          for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            int c = model_.ComparePrefix(*it, keys, m);
            if ((comparison == "<" && c < 0) || (comparison == "<=" && c <= 0)) {
              found = *it;
              break;
            }
          }
          Land(found, Position::Bof);
        }
        EXPECT_EQ(rs_.NoMatch(), !found.has_value());
        std::string text = "Seek " + comparison;
        for (const Value& key : keys) text += " " + ::testing::PrintToString(key);
        return text;
      }
    }
  }

  // Verify checks the position first. On a record, the bookmark is its rowid and K1 is exactly the
  // stored value. In the Gone state, neither flag is set and reading any field throws. Otherwise
  // Bof holds unless the state is Eof, and Eof holds unless the state is Bof. The record count is
  // checked in every state.
  void Verify(bool allFields) {
    switch (pos_.state) {
      case Position::On: {
        ASSERT_FALSE(rs_.Bof() || rs_.Eof());
        const Row* row = model_.Find(pos_.key.rowid);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(rs_.GetBookmark(), row->rowid);
        EXPECT_EQ(rs_.Field("K1"), row->k1);
        if (allFields) {
          EXPECT_EQ(rs_.Field("Tag"), Value(row->tag));
        }
        break;
      }
      case Position::Gone:
        EXPECT_FALSE(rs_.Bof() || rs_.Eof());
        EXPECT_THROW(rs_.Field(allFields ? "Tag" : "K1"), DbError);
        break;
      case Position::Bof:
      case Position::Eof:
      case Position::BofEof:
        EXPECT_EQ(rs_.Bof(), pos_.state != Position::Eof);
        EXPECT_EQ(rs_.Eof(), pos_.state != Position::Bof);
        break;
    }
    EXPECT_EQ(rs_.RecordCount(), static_cast<long>(model_.rows.size()));
  }

  Recordset& rs_;
  Recordset& other_;
  Model& model_;
  std::mt19937 random_;
  Position pos_;
  // lastTag_ counts up across adds and tag writes, so a stale Tag cannot match by chance.
  long lastTag_ = 0;
};

// A ModelCase gives the index rs_ uses, the number of fields in that index (passed to Model), and
// whether the whole walk runs inside one transaction.
struct ModelCase {
  const char* index;
  int fields;
  bool inTransaction;
};

// Google Test uses PrintTo to show the parameter in failure messages.
void PrintTo(const ModelCase& c, std::ostream* out) {
  *out << c.index << (c.inTransaction ? " in a transaction" : "");
}

class RecordsetModelTest : public ::testing::TestWithParam<ModelCase> {};

// Each seed gets a fresh file and walks 1500 steps. Only rs_ chooses an index, while other_ moves
// only by bookmark.
TEST_P(RecordsetModelTest, RandomChangesMovesAndSeeksMatchTheModel) {
  const ModelCase& c = GetParam();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    kw::test::TempDir dir;
    auto db = Database::CreateDatabase(dir / "model.kwt", "");
    db->CreateTable({"Model",
                     {{"K1", FieldType::Text}, {"K2", FieldType::Long}, {"Tag", FieldType::Long}},
                     {{"Both", {"K1", "K2"}}, {"First", {"K1"}}}});
    auto rs = db->OpenRecordset("Model");
    auto other = db->OpenRecordset("Model");
    rs->Index(c.index);
    // In a transaction, every step is checked before anything is committed.
    if (c.inTransaction) db->BeginTrans();
    Model model(c.fields);
    ModelWalk(*rs, *other, model, seed).Run(1500);
    if (c.inTransaction) db->CommitTrans();
  }
}

INSTANTIATE_TEST_SUITE_P(Indexes, RecordsetModelTest,
                         ::testing::Values(ModelCase{"Both", 2, false},
                                           ModelCase{"First", 1, false},
                                           ModelCase{"Both", 2, true}),
                         [](const auto& test) {
                           // This builds the test names "Both", "First" and "BothInTransaction".
                           return std::string(test.param.index) +
                                  (test.param.inTransaction ? "InTransaction" : "");
                         });

}  // namespace
}  // namespace kw::db
