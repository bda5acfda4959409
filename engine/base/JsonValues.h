#pragma once
// Checked reads of parsed JSON and property-list values, for every reader of outside input.
// jsoncpp's asInt, asString and the like throw Json::LogicError on a value of another kind, and
// nothing up the call chain may have to catch that: a damaged file must only log and carry on.
// Each of these gives nullopt (or null) for an absent value or one of another kind; none throws.
#include <json/reader.h>
#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The member `key` of an object; null when `object` is not an object or lacks the key.
const Json::Value* jsonMember(const Json::Value& object, std::string_view key);
// A JSON integer that fits in an int (a real such as 2.0 is not one).
std::optional<int> jsonInt(const Json::Value& v);
// A finite number, written as an integer or a real.
std::optional<double> jsonNumber(const Json::Value& v);
// A finite number written with a fraction or an exponent.
std::optional<double> jsonReal(const Json::Value& v);
std::optional<bool> jsonBool(const Json::Value& v);
std::optional<std::string> jsonString(const Json::Value& v);

// Parses `text` with `builder`'s settings. False, with the reason in `errors`, for text that does
// not parse, including text nested past the reader's depth limit, which jsoncpp reports by
// throwing rather than by its return value.
bool parseJson(const Json::CharReaderBuilder& builder, std::string_view text, Json::Value& root,
               std::string& errors);

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);

}  // namespace engine
