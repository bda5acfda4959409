// The store's file: a save file (and, after the first NUL byte of the input, its backup) loaded
// by the key-value store. The store must hold exactly what the file it chose says, write back
// exactly that and nothing else, and read back what it wrote. Keys and strings that are not
// valid UTF-8 it may refuse (leave out), but never change.
#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using engine::KeyValueStore;

// How the store reads a file: one JSON object, nothing after it, a repeated key's last value.
// Input the reader throws on counts as unreadable, as it must for the store.
bool readObject(std::string_view text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string why;
  try {
    return reader->parse(text.data(), text.data() + text.size(), &out, &why) && out.isObject();
  } catch (const Json::Exception&) {
    return false;
  }
}

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) return false;
    unsigned cp = b & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr unsigned kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Every key and string inside is valid UTF-8.
bool plain(const Json::Value& v) {
  if (v.isString()) return validUtf8(v.asString());
  if (v.isObject()) {
    for (const std::string& k : v.getMemberNames()) {
      if (!validUtf8(k) || !plain(v[k])) return false;
    }
  }
  if (v.isArray()) {
    for (const Json::Value& e : v) {
      if (!plain(e)) return false;
    }
  }
  return true;
}

bool isInt32(const Json::Value& v) {
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt();
}

// A default that a getter returning it cannot be mistaken for `v`.
double otherThan(double v) { return v == 0.5 ? 1.5 : 0.5; }

// The store's getters give `v` for `key`, as they promise for its type.
void checkReads(const KeyValueStore& store, const std::string& key, const Json::Value& v,
                const char* when) {
  const char* k = key.c_str();
  switch (v.type()) {
    case Json::intValue:
    case Json::uintValue:
      if (isInt32(v)) {
        const int fallback = v.asInt() == 0 ? 1 : 0;
        FUZZ_CHECK(store.getIntegerForKey(key, fallback) == v.asInt(), "%s: '%s' changed", when, k);
      } else {
        FUZZ_CHECK(store.getIntegerForKey(key, 7) == 7, "%s: '%s' past 32 bits read", when, k);
      }
      FUZZ_CHECK(store.getDoubleForKey(key, otherThan(v.asDouble())) == v.asDouble(),
                 "%s: '%s' as a double", when, k);
      break;
    case Json::realValue:
      FUZZ_CHECK(store.getDoubleForKey(key, otherThan(v.asDouble())) == v.asDouble(),
                 "%s: real '%s' changed", when, k);
      FUZZ_CHECK(store.getIntegerForKey(key, 7) == 7, "%s: real '%s' read as an integer", when, k);
      break;
    case Json::booleanValue:
      FUZZ_CHECK(store.getBoolForKey(key, !v.asBool()) == v.asBool(), "%s: '%s' changed", when, k);
      break;
    case Json::stringValue: {
      const std::string s = v.asString();
      FUZZ_CHECK(store.getStringForKey(key, s + "?") == s, "%s: string '%s' changed", when, k);
      break;
    }
    default:
      FUZZ_CHECK(store.getIntegerForKey(key, 7) == 7 && store.getStringForKey(key, "d") == "d",
                 "%s: '%s' of no store type read as a value", when, k);
      break;
  }
}

// Every key of `expected` reads back from `store`; one that is not plain UTF-8 may be absent.
void checkHolds(const KeyValueStore& store, const Json::Value& expected, const char* when) {
  for (const std::string& key : expected.getMemberNames()) {
    const Json::Value& v = expected[key];
    if (!store.hasKey(key)) {
      FUZZ_CHECK(!validUtf8(key) || !plain(v), "%s: key '%s' is lost", when, key.c_str());
      continue;
    }
    checkReads(store, key, v, when);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::scratchPath("store");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/save.json";

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view main = input.substr(0, nul);
  fuzz::writeFile(path, main);
  std::string_view backup;
  if (nul != std::string_view::npos) {
    backup = input.substr(nul + 1);
    fuzz::writeFile(path + ".bak", backup);
  }

  // The file if it loads, else the backup if that loads, else nothing.
  Json::Value expected(Json::objectValue);
  if (!readObject(main, expected)) {
    expected = Json::Value(Json::objectValue);
    if (nul == std::string_view::npos || !readObject(backup, expected)) {
      expected = Json::Value(Json::objectValue);
    }
  }

  {
    KeyValueStore store(path);
    checkHolds(store, expected, "loaded");
    FUZZ_CHECK(store.flush(), "flush into a writable folder failed");
  }
  // What was written is what was read, less what was refused.
  auto bytes = engine::readWholeFile(path);
  FUZZ_CHECK(bytes.has_value(), "the flushed file cannot be read");
  Json::Value written;
  FUZZ_CHECK(readObject(std::string(bytes->begin(), bytes->end()), written),
             "the flushed file does not load");
  for (const std::string& key : written.getMemberNames()) {
    FUZZ_CHECK(expected.isMember(key), "the flush wrote a key '%s' it was never given",
               key.c_str());
    FUZZ_CHECK(written[key] == expected[key], "the flush changed the value of '%s'", key.c_str());
  }
  for (const std::string& key : expected.getMemberNames()) {
    FUZZ_CHECK(written.isMember(key) || !validUtf8(key) || !plain(expected[key]),
               "the flush left out '%s'", key.c_str());
  }

  KeyValueStore reloaded(path);
  for (const std::string& key : written.getMemberNames()) {
    FUZZ_CHECK(reloaded.hasKey(key), "after a reload: key '%s' is lost", key.c_str());
    checkReads(reloaded, key, written[key], "after a reload");
  }
  fuzz::endRun();
  return 0;
}
