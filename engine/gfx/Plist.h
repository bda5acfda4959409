#pragma once
// XML property lists (sprite sheets, particle emitters) read into a JSON value: dict -> object,
// array -> array, string/data/date -> string, integer -> Int64, real -> double, true/false -> bool.
#include <json/value.h>

#include <string>

namespace engine {

// False, with the reason in `error`, when the text is not a property list.
bool parsePlist(const std::string& xml, Json::Value& root, std::string& error);

}  // namespace engine
