// Value: conversions between the four kinds of field value.
#include "db/Value.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "common/Text.h"

namespace kw::db {

namespace {

// Accepts only values up to the largest int64 (9223372036854775807) and throws std::out_of_range
// above it, so the cast below never wraps to a negative number: 2^63 - 1 passes, 2^63 throws.
std::int64_t FromUnsigned(unsigned long long v) {
  if (v > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
    throw std::out_of_range("number too large for a field value: " + std::to_string(v));
  }
  return static_cast<std::int64_t>(v);
}

// The whole text as a decimal number (blanks around it allowed); nullopt-like false otherwise.
bool ParseWhole(std::string_view text, std::int64_t& out) {
  text = common::StripWhiteSpace(text);
  // std::from_chars takes a leading '-' but not a '+', so one '+' is dropped here. " +12 " gives
  // 12, while "+" alone, "" and "12a" give false ("12a" because `end` stops short of the text's
  // end).
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // A number outside the int64 range sets `ec` to result_out_of_range, so it fails like any other
  // text that is not a number.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// unsigned long can be as wide as unsigned long long, so it takes the same checked path rather
// than the inline constructors.
Value::Value(unsigned long v) : data_(FromUnsigned(v)) {}
Value::Value(unsigned long long v) : data_(FromUnsigned(v)) {}
Value::Value(const char* v) {
  // A null pointer leaves `data_` at std::monostate, which is Kind::Null.
  if (v != nullptr) data_ = std::string(v);
}

std::int64_t Value::AsLong() const {
  switch (GetKind()) {
    case Kind::Null:
      return 0;
    case Kind::Number:
      return std::get<std::int64_t>(data_);
    case Kind::Boolean:
      return std::get<bool>(data_) ? 1 : 0;
    case Kind::Text: {
      std::int64_t n = 0;
      // Text that is not a whole number and the text "0" both give 0 here. ToNumber is the call
      // that tells the two apart.
      return ParseWhole(std::get<std::string>(data_), n) ? n : 0;
    }
  }
  // Reached only if GetKind returns something outside the four enumerators.
  return 0;
}

std::string Value::AsText() const {
  switch (GetKind()) {
    case Kind::Null:
      return {};
    case Kind::Number:
      return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Boolean:
      // These spellings read back through AsBool: "True" gives true, and "False" matches neither
      // test there, so it gives false.
      return std::get<bool>(data_) ? "True" : "False";
    case Kind::Text:
      return std::get<std::string>(data_);
  }
  return {};
}

bool Value::AsBool() const {
  switch (GetKind()) {
    case Kind::Null:
      return false;
    case Kind::Number:
      return std::get<std::int64_t>(data_) != 0;
    case Kind::Boolean:
      return std::get<bool>(data_);
    case Kind::Text: {
      const std::string& text = std::get<std::string>(data_);
      // The blanks are stripped before the case-blind compare, so " true " gives true. "yes" falls
      // through to the number test and gives false, and "2" gives true.
      if (common::EqualsNoCase(common::StripWhiteSpace(text), "True")) return true;
      std::int64_t n = 0;
      return ParseWhole(text, n) && n != 0;
    }
  }
  return false;
}

std::optional<std::int64_t> Value::ToNumber() const {
  if (IsNull()) return std::nullopt;
  // Numbers and Booleans go through AsLong, so True becomes 1 and False becomes 0.
  if (!IsText()) return AsLong();
  std::int64_t n = 0;
  if (ParseWhole(std::get<std::string>(data_), n)) return n;
  return std::nullopt;
}

std::string_view Value::TextView() const {
  // The view points into `data_`, so it is valid only until the value is assigned again or
  // destroyed.
  if (const auto* text = std::get_if<std::string>(&data_)) return *text;
  return {};
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  switch (value.GetKind()) {
    case Value::Kind::Null:
      return out << "Null";
    case Value::Kind::Text:
      // Text is quoted so that test output can tell the text "12" from the number 12.
      return out << '"' << value.TextView() << '"';
    default:
      return out << value.AsText();
  }
}

}  // namespace kw::db
