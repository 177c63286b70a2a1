#include "components/Layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "components/Form.h"
#include "components/Timer.h"
#include "components/TrackBar.h"

namespace {

constexpr int kMaxNesting = 32;

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every layout fault reads "Layout line N, object X: reason" (without the object
// when the fault lies before the first one).
[[noreturn]] void FailAt(int line, std::string_view object, const std::string& reason) {
  const std::string where = object.empty() ? std::string() : ", object " + std::string(object);
  throw ELayoutError("Layout line " + std::to_string(line) + where + ": " + reason);
}

// A recursive-descent reader of the layout text.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  LayoutObject ParseFile() {
    SkipBlank();
    if (AtEnd()) Fail("the layout is empty: expected an object such as Form1: TForm1 { ... }");
    LayoutObject root = ParseObject(ReadIdentifier("an object name"), 0);
    SkipBlank();
    if (!AtEnd()) Fail("unexpected text after the end of " + root.name);
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const {
    FailAt(line_, objects_.empty() ? std::string_view() : objects_.back(), reason);
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  std::string Found() const {
    if (AtEnd()) return "the end of the layout";
    const char c = Peek();
    if (std::isprint(static_cast<unsigned char>(c)) == 0) return "a control character";
    return Quoted(std::string(1, c));
  }

  void SkipBlank() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (!AtEnd() && Peek() != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  void Expect(char c, const char* what) {
    SkipBlank();
    if (Peek() != c) Fail(std::string("expected ") + what + ", found " + Found());
    ++pos_;
  }

  std::string ReadIdentifier(const char* what) {
    SkipBlank();
    if (!IsIdentifierStart(Peek())) Fail(std::string("expected ") + what + ", found " + Found());
    const std::size_t start = pos_;
    while (!AtEnd() && IsIdentifierChar(Peek())) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  LayoutObject ParseObject(std::string name, int depth) {
    if (depth >= kMaxNesting) Fail("objects are nested too deeply");
    LayoutObject object;
    object.name = std::move(name);
    object.line = line_;
    objects_.push_back(object.name);
    Expect(':', "\":\" and a class name after the object name");
    object.class_name = ReadIdentifier("a class name");
    Expect('{', "\"{\" to open the object");
    for (;;) {
      SkipBlank();
      if (Peek() == '}') {
        ++pos_;
        objects_.pop_back();
        return object;
      }
      if (AtEnd()) Fail("the object " + object.name + " is not closed: expected \"}\"");
      std::string first = ReadIdentifier("a setting, a nested object or \"}\"");
      SkipBlank();
      if (Peek() == ':') {
        object.children.push_back(ParseObject(std::move(first), depth + 1));
        continue;
      }
      LayoutProperty property;
      property.line = line_;
      property.name = std::move(first);
      while (Peek() == '.') {
        ++pos_;
        property.name += '.';
        property.name += ReadIdentifier("a setting name after \".\"");
        SkipBlank();
      }
      for (const LayoutProperty& earlier : object.properties) {
        if (earlier.name == property.name) {
          FailAt(property.line, object.name,
                 property.name + " is set twice: first on line " + std::to_string(earlier.line));
        }
      }
      Expect('=', ("\"=\" after " + property.name).c_str());
      property.value = ParseValue();
      object.properties.push_back(std::move(property));
    }
  }

  LayoutValue ParseValue() {
    SkipBlank();
    const char c = Peek();
    LayoutValue value;
    if (c == '"') {
      value.kind = LayoutValue::Kind::String;
      value.text = ReadString();
    } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) != 0) {
      value = ReadNumber();
    } else if (IsIdentifierStart(c)) {
      value.kind = LayoutValue::Kind::Identifier;
      value.text = ReadIdentifier("a value");
    } else if (c == '[') {
      ++pos_;
      value.kind = LayoutValue::Kind::Set;
      ReadList(']', [&] { value.items.push_back(ReadIdentifier("a set element")); });
    } else if (c == '(') {
      ++pos_;
      value.kind = LayoutValue::Kind::StringList;
      ReadList(')', [&] {
        SkipBlank();
        if (Peek() != '"') Fail("expected a string in the list, found " + Found());
        value.items.push_back(ReadString());
      });
    } else if (c == '<') {
      ++pos_;
      value.kind = LayoutValue::Kind::Bytes;
      value.bytes = ReadHex();
    } else {
      Fail("expected a value, found " + Found());
    }
    return value;
  }

  template <class ReadItem>
  void ReadList(char close, ReadItem read_item) {
    SkipBlank();
    if (Peek() == close) {
      ++pos_;
      return;
    }
    for (;;) {
      read_item();
      SkipBlank();
      if (Peek() == close) {
        ++pos_;
        return;
      }
      if (Peek() != ',') {
        Fail(std::string("expected \",\" or \"") + close + "\" in the list, found " + Found());
      }
      ++pos_;
    }
  }

  std::string ReadString() {
    ++pos_;  // the opening quote
    std::string out;
    for (;;) {
      if (AtEnd() || Peek() == '\n') Fail("the string is not closed: expected '\"'");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      const char escaped = Peek();
      ++pos_;
      switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default: Fail("unknown escape in a string: expected \\\" \\\\ \\n or \\t");
      }
    }
  }

  LayoutValue ReadNumber() {
    const std::size_t start = pos_;
    if (Peek() == '-' || Peek() == '+') ++pos_;
    bool is_float = false;
    while (!AtEnd()) {
      const char c = Peek();
      if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E') {
        is_float = true;
        ++pos_;
        if ((c == 'e' || c == 'E') && (Peek() == '-' || Peek() == '+')) ++pos_;
      } else {
        break;
      }
    }
    std::string_view digits = text_.substr(start, pos_ - start);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    LayoutValue value;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (is_float) {
      value.kind = LayoutValue::Kind::Number;
      const auto [end, error] = std::from_chars(first, last, value.number);
      if (error != std::errc() || end != last) {
        Fail("expected a number, found " + Quoted(text_.substr(start, pos_ - start)));
      }
    } else {
      value.kind = LayoutValue::Kind::Integer;
      const auto [end, error] = std::from_chars(first, last, value.integer);
      if (error == std::errc::result_out_of_range) {
        Fail("the number " + std::string(digits) + " is too large");
      }
      if (error != std::errc() || end != last) {
        Fail("expected a number, found " + Quoted(text_.substr(start, pos_ - start)));
      }
      value.number = static_cast<double>(value.integer);
    }
    return value;
  }

  std::vector<std::uint8_t> ReadHex() {
    std::vector<std::uint8_t> bytes;
    const std::size_t close = text_.find('>', pos_);
    if (close != std::string_view::npos) bytes.reserve((close - pos_) / 2);
    int high = -1;
    for (;;) {
      // Pairs of digits, the bulk of the data, are read without looking for blanks in between.
      while (high < 0 && pos_ + 1 < text_.size()) {
        const int first = HexDigit(text_[pos_]);
        const int second = HexDigit(text_[pos_ + 1]);
        if (first < 0 || second < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(first * 16 + second));
        pos_ += 2;
      }
      SkipBlank();
      if (AtEnd()) Fail("the binary data is not closed: expected \">\"");
      const char c = text_[pos_++];
      if (c == '>') break;
      const int digit = HexDigit(c);
      if (digit < 0)
        Fail("expected a hexadecimal digit or \">\" in binary data, found " +
             Quoted(std::string(1, c)));
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
        high = -1;
      }
    }
    if (high >= 0) Fail("binary data has an odd number of hexadecimal digits");
    return bytes;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::vector<std::string> objects_;  // the objects being read, innermost last
};

// The component library's own classes are always known.
std::vector<const ComponentClassInfo*>& Registry() {
  static std::vector<const ComponentClassInfo*> registry = {&ClassInfoOf<TTrackBar>(),
                                                            &ClassInfoOf<TTimer>()};
  return registry;
}

class Applier {
 public:
  Applier(TForm& form, const LayoutPublishedMembers* published)
      : form_(form), context_(form, published) {}

  void Apply(const LayoutObject& root) {
    if (root.class_name != form_.ClassName()) {
      FailAt(root.line, root.name,
             "the layout describes a " + root.class_name + ", expected " +
                 std::string(form_.ClassName()));
    }
    loading_.push_back(&form_);
    form_.BeginLoading();
    try {
      form_.SetName(root.name);
      ApplyBody(form_, TForm::LayoutProperties(), root);
      CheckPublishedFields(root);
    } catch (...) {
      FinishLoading();
      throw;
    }
    FinishLoading();
  }

 private:
  void FinishLoading() {
    // The form last: its components are complete when it hears of the end.
    for (auto it = loading_.rbegin(); it != loading_.rend(); ++it) (*it)->EndLoading();
    loading_.clear();
  }

  void ApplyBody(TComponent& component, const LayoutPropertyTable& table,
                 const LayoutObject& object) {
    for (const LayoutProperty& property : object.properties) {
      const LayoutPropertyTable::Setter* setter = table.Find(property.name);
      if (setter == nullptr) {
        FailAt(property.line, object.name,
               "unknown property " + property.name + " of " + object.class_name);
      }
      try {
        (*setter)(component, property.value, context_);
      } catch (const Exception& e) {
        FailAt(property.line, object.name, property.name + ": " + e.Message());
      }
    }
    for (const LayoutObject& child : object.children) CreateChild(component, child);
  }

  void CreateChild(TComponent& parent, const LayoutObject& object) {
    const ComponentClassInfo* info = context_.FindClass(object.class_name);
    if (info == nullptr) FailAt(object.line, object.name, "unknown class " + object.class_name);
    TComponent* component = info->create(&form_);  // owned by the form from here on
    component->BeginLoading();
    loading_.push_back(component);
    try {
      component->SetName(object.name);
      component->SetParentComponent(&parent);
    } catch (const Exception& e) {
      FailAt(object.line, object.name, e.Message());
    }
    AssignPublishedField(object, component);
    ApplyBody(*component, info->properties(), object);
  }

  void AssignPublishedField(const LayoutObject& object, TComponent* component) {
    const LayoutPublishedMembers* published = context_.Published();
    if (published == nullptr) return;
    for (const auto& field : published->Fields()) {
      if (field.name != object.name) continue;
      if (!field.assign(form_, component)) {
        FailAt(object.line, object.name,
               "the published member " + field.name + " is a " +
                   std::string(field.class_info->name) + ", the layout makes it a " +
                   object.class_name);
      }
    }
  }

  void CheckPublishedFields(const LayoutObject& root) {
    const LayoutPublishedMembers* published = context_.Published();
    if (published == nullptr) return;
    for (const auto& field : published->Fields()) {
      if (!field.filled(form_)) {
        FailAt(root.line, root.name,
               "the published member " + field.name + " (" + std::string(field.class_info->name) +
                   ") has no object in the layout");
      }
    }
  }

  TForm& form_;
  LayoutContext context_;
  std::vector<TComponent*> loading_;
};

}  // namespace

std::string_view LayoutValue::KindName(Kind kind) {
  switch (kind) {
    case Kind::Integer: return "an integer";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Identifier: return "an identifier";
    case Kind::Set: return "a set";
    case Kind::StringList: return "a list of strings";
    case Kind::Bytes: return "binary data";
  }
  return "a value";
}

LayoutObject ParseLayout(std::string_view text) { return Parser(text).ParseFile(); }

const LayoutPropertyTable::Setter* LayoutPropertyTable::Find(std::string_view name) const {
  for (const LayoutPropertyTable* table = this; table != nullptr; table = table->base_) {
    const auto it = table->setters_.find(name);
    if (it != table->setters_.end()) return &it->second;
  }
  return nullptr;
}

void RegisterComponentClass(const ComponentClassInfo& info) {
  auto& registry = Registry();
  if (std::find(registry.begin(), registry.end(), &info) == registry.end()) {
    registry.push_back(&info);
  }
}

TNotifyEvent LayoutContext::Handler(std::string_view name) const {
  if (published_ != nullptr) {
    for (const auto& method : published_->Methods()) {
      if (method.name == name) return method.bind(root_);
    }
  }
  throw ELayoutError("unknown handler " + std::string(name) + " of " +
                     std::string(root_.ClassName()));
}

const ComponentClassInfo* LayoutContext::FindClass(std::string_view name) const {
  if (published_ != nullptr) {
    for (const auto& field : published_->Fields()) {
      if (field.class_info->name == name) return field.class_info;
    }
  }
  for (const ComponentClassInfo* info : Registry()) {
    if (info->name == name) return info;
  }
  return nullptr;
}

void ApplyLayout(TForm& form, std::string_view text, const LayoutPublishedMembers* published) {
  const LayoutObject root = ParseLayout(text);
  Applier(form, published).Apply(root);
}

namespace layout {
namespace {

[[noreturn]] void Expected(const char* what, const LayoutValue& value) {
  throw ELayoutError(std::string("expected ") + what + ", found " +
                     std::string(LayoutValue::KindName(value.kind)));
}

}  // namespace

int Integer(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Integer) Expected("an integer", value);
  if (value.integer < std::numeric_limits<int>::min() ||
      value.integer > std::numeric_limits<int>::max()) {
    throw ELayoutError("the integer " + std::to_string(value.integer) + " is out of range");
  }
  return static_cast<int>(value.integer);
}

double Number(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Integer && value.kind != LayoutValue::Kind::Number) {
    Expected("a number", value);
  }
  return value.number;
}

bool Boolean(const LayoutValue& value) {
  return Enum<bool>(value, {{"True", true}, {"False", false}});
}

const std::string& String(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::String) Expected("a string", value);
  return value.text;
}

const std::string& Identifier(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Identifier) Expected("an identifier", value);
  return value.text;
}

TColor Color(const LayoutValue& value) {
  if (value.kind == LayoutValue::Kind::Integer) {
    if (value.integer < std::numeric_limits<TColor>::min() ||
        value.integer > std::numeric_limits<std::uint32_t>::max()) {
      throw ELayoutError("the colour " + std::to_string(value.integer) + " is out of range");
    }
    return static_cast<TColor>(static_cast<std::uint32_t>(value.integer));
  }
  if (value.kind != LayoutValue::Kind::Identifier) Expected("a colour", value);
  if (const auto colour = ColorFromName(value.text)) return *colour;
  throw ELayoutError("unknown colour " + value.text);
}

int IntegerAtLeast(const LayoutValue& value, int minimum) {
  const int integer = Integer(value);
  if (integer < minimum) {
    throw ELayoutError(std::to_string(integer) + " is out of range: expected " +
                       std::to_string(minimum) + " or more");
  }
  return integer;
}

int IntegerOneOf(const LayoutValue& value, std::span<const int> valid) {
  const int integer = Integer(value);
  if (std::find(valid.begin(), valid.end(), integer) != valid.end()) return integer;
  std::string expected;
  for (const int entry : valid) expected += (expected.empty() ? "" : ", ") + std::to_string(entry);
  throw ELayoutError(std::to_string(integer) + " is out of range: expected one of " + expected);
}

const std::vector<std::string>& Strings(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::StringList) Expected("a list of strings", value);
  return value.items;
}

const std::vector<std::string>& Set(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Set) Expected("a set", value);
  return value.items;
}

const std::vector<std::uint8_t>& Bytes(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Bytes) Expected("binary data", value);
  return value.bytes;
}

}  // namespace layout
