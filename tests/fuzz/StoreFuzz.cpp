// The store's file: a save file (and, after the first NUL byte of the input, its backup) loaded
// by the key-value store. The store must hold exactly what the file it chose says, and keep it
// through a flush and a reload.
#include <json/reader.h>
#include <json/value.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/KeyValueStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using engine::KeyValueStore;

// How the store reads a file: one JSON object, nothing after it, a repeated key's last value.
bool readObject(std::string_view text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string why;
  return reader->parse(text.data(), text.data() + text.size(), &out, &why) && out.isObject();
}

bool isInt32(const Json::Value& v) {
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt();
}

// A default that a getter returning it cannot be mistaken for `v`.
double otherThan(double v) { return v == 0.5 ? 1.5 : 0.5; }

// Every key of `expected` reads back from `store` as the store's getters promise.
void checkHolds(const KeyValueStore& store, const Json::Value& expected, const char* when) {
  for (const std::string& key : expected.getMemberNames()) {
    const Json::Value& v = expected[key];
    const char* k = key.c_str();
    FUZZ_CHECK(store.hasKey(key), "%s: key '%s' is lost", when, k);
    switch (v.type()) {
      case Json::intValue:
      case Json::uintValue:
        if (isInt32(v)) {
          const int fallback = v.asInt() == 0 ? 1 : 0;
          FUZZ_CHECK(store.getIntegerForKey(key, fallback) == v.asInt(), "%s: '%s' changed", when,
                     k);
        } else {
          FUZZ_CHECK(store.getIntegerForKey(key, 7) == 7, "%s: '%s' past 32 bits read", when, k);
        }
        FUZZ_CHECK(store.getDoubleForKey(key, otherThan(v.asDouble())) == v.asDouble(),
                   "%s: '%s' as a double", when, k);
        break;
      case Json::realValue:
        FUZZ_CHECK(store.getDoubleForKey(key, otherThan(v.asDouble())) == v.asDouble(),
                   "%s: real '%s' changed", when, k);
        FUZZ_CHECK(store.getIntegerForKey(key, 7) == 7, "%s: real '%s' read as an integer", when,
                   k);
        break;
      case Json::booleanValue:
        FUZZ_CHECK(store.getBoolForKey(key, !v.asBool()) == v.asBool(), "%s: '%s' changed", when,
                   k);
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
  KeyValueStore reloaded(path);
  checkHolds(reloaded, expected, "after a flush and a reload");
  fuzz::endRun();
  return 0;
}
