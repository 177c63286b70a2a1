// Text to and from double: the standard library's results, on every library the program is
// built with. The expected texts and values are the native build's std::to_chars and
// std::from_chars results (libstdc++), so the browser build, whose libc++ lacks them, is held
// to the same.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "components/CharConv.h"
#include "signal/tests/DoubleBits.h"

namespace {

using loopchart::charconv::FromChars;
using loopchart::charconv::ToChars;
using loopchart::signal::testing_support::Bits;
using loopchart::signal::testing_support::FromBits;
namespace portable = loopchart::charconv::portable;

constexpr auto kFixed = std::chars_format::fixed;
constexpr auto kGeneral = std::chars_format::general;
constexpr auto kScientific = std::chars_format::scientific;
constexpr auto kOk = std::errc();
constexpr auto kInvalid = std::errc::invalid_argument;
constexpr auto kOutOfRange = std::errc::result_out_of_range;

using ToCharsFunction = std::to_chars_result (*)(char*, char*, double, std::chars_format, int);
using FromCharsFunction = std::from_chars_result (*)(const char*, const char*, double&);

std::string Written(ToCharsFunction to_chars, double value, std::chars_format format,
                    int precision) {
  std::array<char, 400> buffer;
  const auto [end, error] =
      to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string("(too large)");
}

// What reading gives: the error, the characters taken and the value's bits, which stay those of
// -12345 where nothing is stored.
struct Read {
  std::errc error;
  std::ptrdiff_t consumed;
  std::uint64_t bits;
  bool operator==(const Read&) const = default;
};

Read ReadWith(FromCharsFunction from_chars, std::string_view text) {
  double value = -12345.0;
  const auto [end, error] = from_chars(text.data(), text.data() + text.size(), value);
  return {error, end - text.data(), Bits(value)};
}

void PrintTo(const Read& read, std::ostream* out) {
  *out << "error " << static_cast<int>(read.error) << ", " << read.consumed << " characters, bits "
       << std::hex << read.bits;
}

struct ToCharsCase {
  std::uint64_t bits;
  std::chars_format format;
  int precision;
  const char* text;
};

// Ties and near-ties in binary, zero's sign, the ends of the range, and the shortest, longest
// and defaulted precisions of the forms the program writes.
constexpr ToCharsCase kToCharsCases[] = {
    {0x8000000000000000ULL, kFixed, 2, "-0.00"},
    {0x8000000000000000ULL, kGeneral, 6, "-0"},
    {0x3FC0000000000000ULL, kFixed, 2, "0.12"},
    {0x3FC0000000000000ULL, kGeneral, 1, "0.1"},
    {0x3FD8000000000000ULL, kFixed, 2, "0.38"},
    {0x3FD8000000000000ULL, kGeneral, 1, "0.4"},
    {0x4004000000000000ULL, kFixed, 0, "2"},
    {0x4004000000000000ULL, kGeneral, 1, "2"},
    {0x3FF0147AE147AE14ULL, kFixed, 2, "1.00"},
    {0x3FF0147AE147AE14ULL, kGeneral, 3, "1"},
    {0x4023FD70A3D70A3DULL, kFixed, 2, "9.99"},
    {0x4023FD70A3D70A3DULL, kGeneral, 3, "9.99"},
    {0x3FB999999999999AULL, kFixed, 12, "0.100000000000"},
    {0x3FB999999999999AULL, kGeneral, 17, "0.10000000000000001"},
    {0x3FB999999999999AULL, kGeneral, 16, "0.1"},
    {0x3FD5555555555555ULL, kFixed, 12, "0.333333333333"},
    {0x3FD5555555555555ULL, kGeneral, 6, "0.333333"},
    {0x3FD5555555555555ULL, kScientific, 3, "3.333e-01"},
    {0xC003EB851EB851ECULL, kFixed, 0, "-2"},
    {0xC003EB851EB851ECULL, kFixed, 1, "-2.5"},
    {0x437B69B4BA630F35ULL, kFixed, 2, "123456789012345680.00"},
    {0x437B69B4BA630F35ULL, kGeneral, 6, "1.23457e+17"},
    {0x437B69B4BA630F35ULL, kGeneral, 17, "1.2345678901234568e+17"},
    {0x430C6BF52633FFFFULL, kFixed, 0, "1000000000000000"},
    {0x430C6BF52633FFFFULL, kGeneral, 15, "1e+15"},
    {0x44B52D02C7E14AF6ULL, kFixed, 0, "99999999999999991611392"},
    {0x44B52D02C7E14AF6ULL, kGeneral, 17, "9.9999999999999992e+22"},
    {0x40F86A0000000000ULL, kGeneral, 6, "100000"},
    {0x412E848000000000ULL, kGeneral, 6, "1e+06"},
    {0x3F1A36E2EB1C432DULL, kGeneral, 6, "0.0001"},
    {0x3EE4F8B588E368F1ULL, kGeneral, 6, "1e-05"},
    {0x0000000000000001ULL, kGeneral, 17, "4.9406564584124654e-324"},
    {0x0000000000000001ULL, kFixed, 2, "0.00"},
    {0x0010000000000000ULL, kGeneral, 17, "2.2250738585072014e-308"},
    {0x7FEFFFFFFFFFFFFFULL, kGeneral, 17, "1.7976931348623157e+308"},
    {0x7FEFFFFFFFFFFFFFULL, kScientific, 0, "2e+308"},
    {0x7FF0000000000000ULL, kFixed, 2, "inf"},
    {0xFFF0000000000000ULL, kGeneral, 6, "-inf"},
    {0x3FF8000000000000ULL, kGeneral, 0, "2"},
    {0x3FF8000000000000ULL, kFixed, -1, "1.500000"},
};

TEST(CharConv, WritesTheStandardLibrarysText) {
  for (const ToCharsCase& c : kToCharsCases) {
    const double value = FromBits(c.bits);
    SCOPED_TRACE(testing::Message() << std::hex << c.bits << std::dec << " format "
                                    << static_cast<int>(c.format) << " precision " << c.precision);
    EXPECT_EQ(Written(ToChars, value, c.format, c.precision), c.text);
    EXPECT_EQ(Written(portable::ToChars, value, c.format, c.precision), c.text);
  }
}

TEST(CharConv, WritesIntoARangeThatHoldsTheTextExactlyAndNoSmaller) {
  for (const ToCharsFunction to_chars : {ToCharsFunction{ToChars}, portable::ToChars}) {
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    const std::to_chars_result fits = to_chars(buffer, buffer + 6, -2.4904, kFixed, 3);
    EXPECT_EQ(fits.ec, std::errc());
    EXPECT_EQ(std::string_view(buffer, static_cast<std::size_t>(fits.ptr - buffer)), "-2.490");
    EXPECT_EQ(buffer[6], 'x') << "nothing written beyond the range";
    const std::to_chars_result short_by_one = to_chars(buffer, buffer + 5, -2.4904, kFixed, 3);
    EXPECT_EQ(short_by_one.ec, std::errc::value_too_large);
    EXPECT_EQ(short_by_one.ptr, buffer + 5);
  }
}

struct FromCharsCase {
  const char* text;
  std::errc error;
  std::ptrdiff_t consumed;
  std::uint64_t bits;
};

// Correct rounding at ties and past them, the subnormal and overflow boundaries, the text that
// stops a number, and what the standard's pattern refuses that strtod takes.
constexpr FromCharsCase kFromCharsCases[] = {
    {"0.1", kOk, 3, 0x3FB999999999999AULL},
    {"249", kOk, 3, 0x406F200000000000ULL},
    {"-.5", kOk, 3, 0xBFE0000000000000ULL},
    {"1.", kOk, 2, 0x3FF0000000000000ULL},
    {"00012", kOk, 5, 0x4028000000000000ULL},
    {"1e-0003", kOk, 7, 0x3F50624DD2F1A9FCULL},
    {"1.2.3", kOk, 3, 0x3FF3333333333333ULL},
    {"5e", kOk, 1, 0x4014000000000000ULL},
    {"1e+", kOk, 1, 0x3FF0000000000000ULL},
    {"0x10", kOk, 1, 0x0000000000000000ULL},
    {"-0", kOk, 2, 0x8000000000000000ULL},
    {"9007199254740993", kOk, 16, 0x4340000000000000ULL},
    {"9007199254740993.000000000000000000001", kOk, 38, 0x4340000000000001ULL},
    {"2.4703282292062327e-324", kOutOfRange, 23, 0xC0C81C8000000000ULL},
    {"2.4703282292062328e-324", kOk, 23, 0x0000000000000001ULL},
    {"1e-310", kOk, 6, 0x000012688B70E62BULL},
    {"2.2250738585072011e-308", kOk, 23, 0x000FFFFFFFFFFFFFULL},
    {"1.7976931348623158e308", kOk, 22, 0x7FEFFFFFFFFFFFFFULL},
    {"1.7976931348623159e308", kOutOfRange, 22, 0xC0C81C8000000000ULL},
    {"1e400", kOutOfRange, 5, 0xC0C81C8000000000ULL},
    {"-1e400", kOutOfRange, 6, 0xC0C81C8000000000ULL},
    {"1e-400", kOutOfRange, 6, 0xC0C81C8000000000ULL},
    {"-1e-400", kOutOfRange, 7, 0xC0C81C8000000000ULL},
    {"0e999999999999", kOk, 14, 0x0000000000000000ULL},
    {"1e99999999999999999999", kOutOfRange, 22, 0xC0C81C8000000000ULL},
    {"inf", kOk, 3, 0x7FF0000000000000ULL},
    {"-Infinity", kOk, 9, 0xFFF0000000000000ULL},
    {"nan", kOk, 3, 0x7FF8000000000000ULL},
    {"+1", kInvalid, 0, 0xC0C81C8000000000ULL},
    {" 1", kInvalid, 0, 0xC0C81C8000000000ULL},
    {".", kInvalid, 0, 0xC0C81C8000000000ULL},
    {"-", kInvalid, 0, 0xC0C81C8000000000ULL},
    {"", kInvalid, 0, 0xC0C81C8000000000ULL},
    {"e5", kInvalid, 0, 0xC0C81C8000000000ULL},
};

TEST(CharConv, ReadsTheStandardLibrarysValue) {
  for (const FromCharsCase& c : kFromCharsCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    const Read expected{c.error, c.consumed, c.bits};
    EXPECT_EQ(ReadWith(FromChars, c.text), expected);
    EXPECT_EQ(ReadWith(portable::FromChars, c.text), expected);
  }
}

TEST(CharConv, ReadsNoFurtherThanTheRangeEnds) {
  const std::string_view text = "1.5e3";
  for (const FromCharsFunction from_chars : {FromCharsFunction{FromChars}, portable::FromChars}) {
    EXPECT_EQ(ReadWith(from_chars, text.substr(0, 3)), (Read{kOk, 3, Bits(1.5)}));
    EXPECT_EQ(ReadWith(from_chars, text.substr(0, 4)), (Read{kOk, 3, Bits(1.5)}));
  }
}

// Many values beyond the tables, alike to the last character in every build: every kind of bit
// pattern (subnormals, NaNs, the ends of the range), and decimal fractions, whose texts round at
// or next to a tie. Each build's results are summed up in one digest, the native build's given
// here; where the standard library has the conversions, the C library's are compared with them
// one by one too.
std::uint64_t NextRandom(std::uint64_t& state) {  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::vector<double> SweepValues() {
  std::vector<double> values;
  std::uint64_t state = 37;
  for (int i = 0; i < 1500; ++i) values.push_back(FromBits(NextRandom(state)));
  for (int i = 0; i < 1500; ++i) {
    // Exponents from 2^-70 to 2^70.
    const std::uint64_t bits = NextRandom(state);
    values.push_back(FromBits((bits & 0x800FFFFFFFFFFFFFULL) | ((959 + (bits >> 52) % 141) << 52)));
  }
  for (int i = 0; i < 1500; ++i) {
    const auto whole = static_cast<double>(NextRandom(state) % 100000000);
    values.push_back(whole / static_cast<double>(std::uint64_t{1} << (NextRandom(state) % 8)));
    values.push_back(whole / 1000.0);
  }
  return values;
}

void Digest(std::uint64_t& digest, std::string_view text) {  // FNV-1a, each text ended by a 0
  for (const char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  digest *= 0x100000001B3ULL;
}

constexpr std::pair<std::chars_format, int> kSweepForms[] = {
    {kFixed, 0},      {kFixed, 1},      {kFixed, 2},    {kFixed, 3},    {kFixed, 6},
    {kFixed, 12},     {kGeneral, 1},    {kGeneral, 2},  {kGeneral, 3},  {kGeneral, 6},
    {kGeneral, 9},    {kGeneral, 15},   {kGeneral, 16}, {kGeneral, 17}, {kScientific, 0},
    {kScientific, 5}, {kScientific, 16}};

TEST(CharConv, ASweepOfValuesGivesTheNativeLibrarysTextsAndValues) {
  std::uint64_t written = 0xCBF29CE484222325ULL;
  std::uint64_t read = 0xCBF29CE484222325ULL;
  [[maybe_unused]] int compared = 0;
  for (const double value : SweepValues()) {
    for (const auto& [format, precision] : kSweepForms) {
      const std::string text = Written(ToChars, value, format, precision);
      Digest(written, text);
      const Read back = ReadWith(FromChars, text);
      Digest(read, std::to_string(static_cast<int>(back.error)) + ' ' +
                       std::to_string(back.consumed) + ' ' + std::to_string(back.bits));
#if defined(__cpp_lib_to_chars)
      ASSERT_EQ(Written(portable::ToChars, value, format, precision), text)
          << std::hex << Bits(value) << std::dec << " format " << static_cast<int>(format)
          << " precision " << precision;
      ASSERT_EQ(ReadWith(portable::FromChars, text), back) << '"' << text << '"';
      ++compared;
#endif
    }
  }
  EXPECT_EQ(written, 0xEC15377489EB4C6AULL) << std::hex << written;
  EXPECT_EQ(read, 0xC951F36B60DCC4EAULL) << std::hex << read;
#if defined(__cpp_lib_to_chars)
  EXPECT_GT(compared, 0);
#endif
}

}  // namespace
