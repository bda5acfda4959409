/*
 * Wraps jsoncpp so that parse errors and mismatched kinds come back as return values, not
 * exceptions. Each typed reader checks the value's kind before it converts, since the conversion
 * could throw or silently coerce. The UTF-8 check stands apart and works on raw bytes.
 */
#include "engine/base/JsonValues.h"

#include <cmath>
#include <memory>

namespace engine {

bool parseJson(const Json::CharReaderBuilder& builder, std::string_view text, Json::Value& root,
               std::string& errors) {
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception& e) {
    errors = e.what();
    // The parse may have stopped part way, so a half-built tree is dropped for a null value.
    root = Json::Value();
    return false;
  }
}

const Json::Value* jsonMember(const Json::Value& object, std::string_view key) {
  if (!object.isObject()) return nullptr;
  return object.find(key.data(), key.data() + key.size());
}

std::optional<int> jsonInt(const Json::Value& v) {
  // The type is tested first because isInt() also accepts a real with a whole value, such as 2.0;
  // it is then left to check the range.
  const bool integer = v.type() == Json::intValue || v.type() == Json::uintValue;
  if (!integer || !v.isInt()) return std::nullopt;
  return v.asInt();
}

std::optional<double> jsonNumber(const Json::Value& v) {
  const Json::ValueType t = v.type();
  // asDouble() would also turn null and booleans into numbers.
  if (t != Json::intValue && t != Json::uintValue && t != Json::realValue) return std::nullopt;
  const double d = v.asDouble();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<double> jsonReal(const Json::Value& v) {
  if (v.type() != Json::realValue) return std::nullopt;
  return jsonNumber(v);
}

std::optional<bool> jsonBool(const Json::Value& v) {
  if (!v.isBool()) return std::nullopt;
  return v.asBool();
}

std::optional<std::string> jsonString(const Json::Value& v) {
  if (!v.isString()) return std::nullopt;
  return v.asString();
}

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t cp = 0, least = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it is refused; E2 82 AC
    // gives 0x20AC and passes.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace engine
