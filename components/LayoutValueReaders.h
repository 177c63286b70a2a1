#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/Colors.h"
#include "components/LayoutText.h"

// Value readers for setters: each throws ELayoutError("expected ..., found ..."), and
// those with a valid range name it ("-5 is out of range: expected 0 or more").
namespace loopchart::layout {
int Integer(const LayoutValue& value);
int IntegerAtLeast(const LayoutValue& value, int minimum);
int IntegerOneOf(const LayoutValue& value, std::span<const int> valid);
// A reader of integers from `minimum` up, for Setting.
template <int minimum>
int AtLeast(const LayoutValue& value) {
  return IntegerAtLeast(value, minimum);
}
bool Boolean(const LayoutValue& value);
const std::string& String(const LayoutValue& value);
const std::string& Identifier(const LayoutValue& value);
TColor Color(const LayoutValue& value);
const std::vector<std::string>& Strings(const LayoutValue& value);
const std::vector<std::string>& Set(const LayoutValue& value);
const std::vector<std::uint8_t>& Bytes(const LayoutValue& value);

template <class E>
using EnumNames = std::initializer_list<std::pair<std::string_view, E>>;

// The enumeration value called `name` (an identifier, or an element of a set).
template <class E>
E EnumNamed(std::string_view name, EnumNames<E> names) {
  for (const auto& [known, e] : names) {
    if (known == name) return e;
  }
  std::string expected;
  for (const auto& entry : names) {
    expected += (expected.empty() ? "" : ", ") + std::string(entry.first);
  }
  throw ELayoutError("unknown value " + std::string(name) + ": expected one of " + expected);
}

// An enumeration's value from its identifier.
template <class E>
E Enum(const LayoutValue& value, EnumNames<E> names) {
  return EnumNamed(Identifier(value), names);
}
}  // namespace loopchart::layout
