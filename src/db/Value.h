// The value of one field as the tree's record sets hand it out and take it in: Null, a number,
// a Boolean or text. Text holds the bytes it was given; no character set is assumed.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace kw::db {

// The tag of the absent value: `Value v = kNull;`.
struct NullValue {
  friend bool operator==(NullValue, NullValue) = default;
};
inline constexpr NullValue kNull{};

class Value {
 public:
  enum class Kind { Null, Number, Boolean, Text };

  Value() = default;  // Null
  Value(NullValue) {}
  Value(int v) : data_(std::int64_t{v}) {}
  Value(long v) : data_(std::int64_t{v}) {}
  Value(long long v) : data_(std::int64_t{v}) {}
  Value(unsigned v) : data_(std::int64_t{v}) {}
  // Numbers above the largest int64 throw std::out_of_range.
  Value(unsigned long v);
  Value(unsigned long long v);
  Value(bool v) : data_(v) {}
  // A null pointer gives Null.
  Value(const char* v);
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}

  static Value Null() { return Value(); }

  Kind GetKind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsNumber() const { return GetKind() == Kind::Number; }
  bool IsBool() const { return GetKind() == Kind::Boolean; }
  bool IsText() const { return GetKind() == Kind::Text; }

  // The value as a number: Null -> 0, False -> 0, True -> 1, text -> its whole decimal value
  // (surrounding blanks allowed) or 0 when it is not a number.
  std::int64_t AsLong() const;
  // The value as text: Null -> "", numbers in decimal, Booleans as "True" / "False".
  std::string AsText() const;
  // The value as a Boolean: Null -> false, numbers -> not zero, text -> "True" (any case) or a
  // number that is not zero.
  bool AsBool() const;

  // The value as a number when it is one: numbers, Booleans (True = 1) and text that holds a
  // whole decimal number (blanks around it allowed); nullopt for Null and other text.
  std::optional<std::int64_t> ToNumber() const;

  // The text itself without a copy; only for text values (empty otherwise).
  std::string_view TextView() const;
  // Makes the value the text, in the memory of the text it holds when it holds one.
  void AssignText(std::string_view text) {
    if (auto* held = std::get_if<std::string>(&data_)) {
      held->assign(text);
    } else {
      data_.emplace<std::string>(text);
    }
  }

  // Same kind and same contents: Value(1) != Value(true) != Value("1"), "" != Null.
  friend bool operator==(const Value& a, const Value& b) = default;

 private:
  std::variant<std::monostate, std::int64_t, bool, std::string> data_;
};

// For test messages: Null, 12, True, "text".
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace kw::db
