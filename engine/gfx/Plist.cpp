/*
 * Turns an XML property list into a JSON value by walking its elements recursively. parsePlist
 * checks the XML and its root element, then gives the first child to readValue, which fills the
 * output in place and calls itself for the members of dicts and arrays. The first error ends the
 * walk with a message, and the output may then be partly filled.
 */
#include "engine/gfx/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr int kMaxDepth = 64;  // a damaged file must not blow the stack

bool readValue(const tinyxml2::XMLElement* e, Json::Value& out, std::string& error, int depth) {
  // The top value has depth 0, so a value at depth 64 is still read and one at 65 is refused.
  if (depth > kMaxDepth) {
    error = "nested too deep";
    return false;
  }
  const char* tag = e->Name();
  // GetText gives null for an empty element; as empty text it makes a valid string, but an integer
  // or real fails below.
  const char* text = e->GetText() ? e->GetText() : "";
  if (std::strcmp(tag, "dict") == 0) {
    out = Json::Value(Json::objectValue);
    for (const auto* k = e->FirstChildElement(); k != nullptr; k = k->NextSiblingElement()) {
      if (std::strcmp(k->Name(), "key") != 0) {
        error = std::string("<") + k->Name() + "> where a <key> belongs";
        return false;
      }
      const auto* v = k->NextSiblingElement();
      if (v == nullptr) {
        error = std::string("key '") + (k->GetText() ? k->GetText() : "") + "' has no value";
        return false;
      }
      // The value is read straight into its slot, so a repeated key overwrites the earlier value.
      if (!readValue(v, out[k->GetText() ? k->GetText() : ""], error, depth + 1)) return false;
      // Keys and values alternate as siblings: this steps onto the value, and the loop then moves
      // to the next key.
      k = v;
    }
  } else if (std::strcmp(tag, "array") == 0) {
    out = Json::Value(Json::arrayValue);
    for (const auto* v = e->FirstChildElement(); v != nullptr; v = v->NextSiblingElement()) {
      if (!readValue(v, out.append(Json::Value()), error, depth + 1)) return false;
    }
  } else if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "data") == 0 ||
             std::strcmp(tag, "date") == 0) {
    out = text;
  } else if (std::strcmp(tag, "integer") == 0) {
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    if (end == text) {
      error = std::string("bad integer '") + text + "'";
      return false;
    }
    out = Json::Int64(n);
  } else if (std::strcmp(tag, "real") == 0) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    if (end == text) {
      error = std::string("bad real '") + text + "'";
      return false;
    }
    out = d;
  } else if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
    out = tag[0] == 't';
  } else {
    error = std::string("unknown element <") + tag + ">";
    return false;
  }
  return true;
}

}  // namespace

bool parsePlist(const std::string& xml, Json::Value& root, std::string& error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
    return false;
  }
  const tinyxml2::XMLElement* top = doc.RootElement();
  if (top == nullptr || std::strcmp(top->Name(), "plist") != 0) {
    error = "no <plist> element";
    return false;
  }
  const tinyxml2::XMLElement* value = top->FirstChildElement();
  if (value == nullptr) {
    error = "empty <plist>";
    return false;
  }
  return readValue(value, root, error, 0);
}

}  // namespace engine
