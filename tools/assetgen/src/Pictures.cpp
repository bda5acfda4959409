// Reads the manifest (assets/manifest/*.json), draws every entry with its kind and writes the
// pictures and sheets; also the particle file and the copied tables.
#include "tools/assetgen/src/Pictures.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "tools/assetgen/src/Kinds.h"

namespace assetgen {

namespace {

namespace fs = std::filesystem;

// Both failures are logged here with the path, so callers only have to carry the false onward.
// When it returns false, root must not be used.
bool readJson(const fs::path& path, Json::Value& root) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", path.string().c_str());
    return false;
  }
  Json::CharReaderBuilder b;
  std::string errors;
  if (!Json::parseFromStream(b, in, &root, &errors)) {
    std::fprintf(stderr, "assetgen: %s is not valid JSON: %s\n", path.string().c_str(),
                 errors.c_str());
    return false;
  }
  return true;
}

// Puts n into the pattern's one "%d" or "%02d"; false when the pattern has any other '%'.
bool formatName(const std::string& pattern, int n, std::string& out) {
  // Worked through with n = 7: "hit_%d" gives "hit_7" and "hit_%02d" gives "hit_07", while 123
  // stays "123" because the padding only fills up to two characters. A pattern without '%' is
  // returned unchanged for whatever n it is given; in a range of several numbers that repeats one
  // name, which the duplicate check in generatePictures then rejects.
  size_t p = pattern.find('%');
  if (p == std::string::npos) {
    out = pattern;
    return true;
  }
  std::string rest;
  std::string num = std::to_string(n);
  if (pattern.compare(p, 2, "%d") == 0) {
    rest = pattern.substr(p + 2);
  } else if (pattern.compare(p, 4, "%02d") == 0) {
    if (num.size() < 2) num = "0" + num;
    rest = pattern.substr(p + 4);
  } else {
    return false;
  }
  // Only the text after the placeholder needs this test, since p is the first '%' in the pattern.
  // On failure out keeps its former value.
  if (rest.find('%') != std::string::npos) return false;
  out = pattern.substr(0, p) + num + rest;
  return true;
}

// The search resumes behind the inserted text, so a replacement that itself contains the
// placeholder cannot loop forever. from must not be empty: an empty string matches at every
// position and the loop would not end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// Goods names by type, class and id, from the item table, for the captions of item pictures.
using GoodsNames = std::map<std::tuple<int, int, int>, std::string>;

GoodsNames readGoodsNames(const Context& ctx) {
  GoodsNames names;
  Json::Value root;
  // A missing or malformed table yields an empty map rather than an error of its own. The run then
  // fails only if some caption uses {name}, because expand finds no match for it.
  if (!readJson(ctx.sourceDir / "itemsdata.json", root) || !root.isArray()) return names;
  for (const auto& g : root) {
    // If two rows share type, class and id, the later row's name wins.
    names[{g["goodsType"].asInt(), g["goodsClass"].asInt(), g["goodsId"].asInt()}] =
        g["goodsName"].asString();
  }
  return names;
}

// Expands one manifest object into its entries; false (logged) when it is malformed.
bool expand(const Json::Value& obj, const std::string& where, const Context& ctx,
            const GoodsNames& goods, std::vector<Entry>& out) {
  // Lets every check below log the offending object and return false in one statement. Entries
  // already pushed to out stay there; the caller goes on expanding the other objects so that one
  // run reports as many mistakes as possible, then gives up before drawing.
  auto fail = [&](const char* why) {
    std::fprintf(stderr, "assetgen: %s: entry %s: %s\n", where.c_str(),
                 obj.toStyledString().c_str(), why);
    return false;
  };
  if (!obj.isObject()) return fail("not an object");
  const Json::Value& size = obj["size"];
  // The type tests come before the asInt calls, and || stops at the first that fails, so a string
  // or a short array is rejected without being converted.
  if (!size.isArray() || size.size() != 2 || !size[0].isInt() || !size[1].isInt() ||
      size[0].asInt() <= 0 || size[1].asInt() <= 0 || size[0].asInt() > 4096 ||
      size[1].asInt() > 4096) {
    return fail("needs \"size\": [w, h] within 1..4096");
  }
  if (!obj["kind"].isString()) return fail("needs a \"kind\"");
  std::vector<Rgba> colors;
  // A missing "colors" reads as a null value, over which the loop runs zero times. The list then
  // stays empty and Entry::color hands out the fallback of whoever asks.
  for (const auto& c : obj["colors"]) {
    Rgba v;
    if (!c.isString() || !parseColor(c.asString(), v))
      return fail("colours are \"#rrggbb\" or \"#rrggbbaa\"");
    colors.push_back(v);
  }
  std::vector<std::string> sheets;
  // "sheet" and "sheets" add up rather than exclude each other. With neither, the list stays
  // empty, which marks the entry as a file of its own.
  if (obj["sheet"].isString()) sheets.push_back(obj["sheet"].asString());
  for (const auto& s : obj["sheets"]) sheets.push_back(s.asString());

  struct Item {
    std::string name;
    int n;
  };
  // The three forms are tried in order: a "names" array wins, then "name" with "range", then a
  // single "name". For example, "a%02d" with range [3, 5] becomes a03, a04 and a05 with n = 3, 4,
  // 5, while their positions i are 0, 1, 2.
  std::vector<Item> items;
  if (obj["names"].isArray()) {
    for (const auto& nm : obj["names"]) items.push_back({nm.asString(), 0});
  } else if (obj["name"].isString() && obj["range"].isArray()) {
    // Both ends are included, so a difference of 200 allows at most 201 names.
    const Json::Value& r = obj["range"];
    if (r.size() != 2 || !r[0].isInt() || !r[1].isInt() || r[1].asInt() < r[0].asInt() ||
        r[1].asInt() - r[0].asInt() > 200) {
      return fail("\"range\" is [first, last]");
    }
    for (int n = r[0].asInt(); n <= r[1].asInt(); ++n) {
      std::string name;
      if (!formatName(obj["name"].asString(), n, name))
        return fail("a name pattern holds one %d or %02d");
      items.push_back({name, n});
    }
  } else if (obj["name"].isString()) {
    // A single name does not go through formatName, so a '%' in it stays as written. Its optional
    // "n" still feeds {n} and the goods id below.
    items.push_back({obj["name"].asString(), static_cast<int>(obj.get("n", 0).asInt())});
  } else {
    return fail("needs \"name\" or \"names\"");
  }
  const Json::Value& each = obj["each"];
  const Json::Value& captions = obj["captions"];
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name.empty()) return fail("empty name");
    Entry e;
    e.name = items[i].name;
    e.sheets = sheets;
    e.kind = obj["kind"].asString();
    e.w = size[0].asInt();
    e.h = size[1].asInt();
    e.colors = colors;
    e.n = items[i].n;
    e.index = static_cast<int>(i);
    // Each item gets its own copy of the object, so the overrides merged in below do not reach its
    // neighbours.
    e.params = obj;
    // "each" is matched by position. Items beyond its end, or whose element is not an object, keep
    // the shared values. A key given here replaces the shared one whole: a "colors" of one colour
    // leaves one colour, not a blend of both lists.
    if (each.isArray() && i < each.size() && each[static_cast<int>(i)].isObject()) {
      for (const auto& key : each[static_cast<int>(i)].getMemberNames())
        e.params[key] = each[static_cast<int>(i)][key];
      // The fields filled from the shared object are derived again from the merged parameters. An
      // item that does not override the colours still finds the shared array there and ends up
      // with the same list.
      if (e.params["colors"].isArray()) {
        e.colors.clear();
        for (const auto& c : e.params["colors"]) {
          Rgba v;
          if (parseColor(c.asString(), v)) e.colors.push_back(v);
        }
      }
      // Cleared first because the merged parameters still hold the shared sheets; without this
      // they would be listed twice and trip the duplicate check.
      e.sheets.clear();
      if (e.params["sheet"].isString()) e.sheets.push_back(e.params["sheet"].asString());
      for (const auto& sh : e.params["sheets"]) e.sheets.push_back(sh.asString());
      if (e.params["size"].isArray() && e.params["size"].size() == 2) {
        e.w = e.params["size"][0].asInt();
        e.h = e.params["size"][1].asInt();
      }
    }
    // An element of "captions" at this position beats "caption", even one set through "each".
    std::string caption = e.params.get("caption", "").asString();
    if (captions.isArray() && i < captions.size())
      caption = captions[static_cast<int>(i)].asString();
    // Tested after the overrides, since "each" may change both the margins and the size. The
    // strict comparison leaves at least one pixel for the drawing: at width 64, margins of 32 and
    // 31 pass, while 32 and 32 fail.
    const Json::Value& pad = e.params["pad"];
    if (!pad.isNull() &&
        (!pad.isArray() || pad.size() != 4 || !pad[0].isInt() || !pad[1].isInt() ||
         !pad[2].isInt() || !pad[3].isInt() || pad[0].asInt() < 0 || pad[1].asInt() < 0 ||
         pad[2].asInt() < 0 || pad[3].asInt() < 0 || pad[0].asInt() + pad[2].asInt() >= e.w ||
         pad[1].asInt() + pad[3].asInt() >= e.h)) {
      return fail("\"pad\" is [left, top, right, bottom], clear margins within the size");
    }
    // {n} is filled in before {name}, so a goods name that happened to contain "{n}" would be kept
    // literally.
    caption = replaceAll(caption, "{n}", std::to_string(e.n));
    if (caption.find("{name}") != std::string::npos) {
      // "goods": [type, class] and "ids" (by position, else n - 1) name the item shown.
      const Json::Value& g = e.params["goods"];
      const Json::Value& ids = e.params["ids"];
      // With ids [7, 9] the second item shows id 9. Without "ids", a range [1, 3] gives ids 0, 1,
      // 2.
      int id = ids.isArray() && i < ids.size() ? ids[static_cast<int>(i)].asInt() : e.n - 1;
      auto it =
          g.isArray() && g.size() == 2 ? goods.find({g[0].asInt(), g[1].asInt(), id}) : goods.end();
      if (it == goods.end())
        return fail("{name} needs \"goods\": [type, class] of an item in itemsdata.json");
      caption = replaceAll(caption, "{name}", it->second);
    }
    e.caption = caption;
    // Only the address is kept, so ctx has to outlive the entries.
    e.ctx = &ctx;
    out.push_back(std::move(e));
  }
  return true;
}

// An entry with "pad" is drawn by its kind in the picture less those clear margins: where the game
// places a picture off the point its look belongs on, the margins carry the look back there.
Image drawEntry(const KindFn& draw, const Entry& e) {
  // Relies on expand having checked the margins. A 100 by 80 entry with pad [10, 5, 20, 15] is
  // drawn at 70 by 60 and placed at (10, 5), which leaves 20 pixels free on the right and 15 at
  // the bottom.
  const Json::Value& pad = e.params["pad"];
  if (!pad.isArray()) return draw(e);
  Entry inner = e;
  inner.w = e.w - pad[0].asInt() - pad[2].asInt();
  inner.h = e.h - pad[1].asInt() - pad[3].asInt();
  Image img(e.w, e.h);
  blit(img, draw(inner), pad[0].asInt(), pad[1].asInt());
  return img;
}

// The match is case-sensitive and needs at least one character before the extension; every other
// name is written as PNG.
bool isJpeg(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

}  // namespace

// Works in stages: expand and check the whole manifest, draw all pictures, then write files and
// sheets. Nothing is drawn or written until every entry has passed.
bool generatePictures(const Context& ctx) {
  fs::path dir = ctx.sourceDir / "manifest";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    if (f.path().extension() == ".json") files.push_back(f.path());
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "assetgen: no manifest files in %s\n", dir.string().c_str());
    return false;
  }
  // Directory order is unspecified, and the file order decides the order of the entries and so of
  // the frames within a sheet. Sorting keeps it the same between runs.
  std::sort(files.begin(), files.end());

  bool ok = true;
  std::vector<Entry> entries;
  const GoodsNames goods = readGoodsNames(ctx);
  for (const auto& f : files) {
    Json::Value root;
    if (!readJson(f, root)) {
      ok = false;
      continue;
    }
    // &= does not short-circuit, so expand still runs for the remaining objects after one has
    // failed.
    for (const auto& obj : root["entries"])
      ok &= expand(obj, f.filename().string(), ctx, goods, entries);
  }

  std::map<std::string, KindFn> kinds;
  registerUiKinds(kinds);
  registerSceneryKinds(kinds);
  registerFighterKinds(kinds);
  std::set<std::string> seen;
  for (const Entry& e : entries) {
    // Must come before drawing: looking up an unregistered kind there would insert an empty
    // function, and calling that throws.
    if (!kinds.count(e.kind)) {
      std::fprintf(stderr, "assetgen: %s: unknown kind '%s'\n", e.name.c_str(), e.kind.c_str());
      ok = false;
    }
    // A frame name may recur in different sheets but not within one. Entries without a sheet share
    // the empty key, so two files with the same path are caught too.
    for (const std::string& where : e.sheets.empty() ? std::vector<std::string>{""} : e.sheets) {
      if (!seen.insert(where + "|" + e.name).second) {
        std::fprintf(stderr, "assetgen: '%s' is listed twice in '%s'\n", e.name.c_str(),
                     where.c_str());
        ok = false;
      }
    }
  }
  if (!ok) return false;

  // Draw, then encode and write, in a few threads; every task owns its output, so the bytes do not
  // depend on the order the threads finish in.
  auto parallel = [](size_t count, const std::function<void(size_t)>& task) {
    // Each next++ hands an index to exactly one worker. The lambda returns only after all of them
    // are joined, so writing starts with every picture finished.
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t) {
      pool.emplace_back([&] {
        for (size_t i = next++; i < count; i = next++) task(i);
      });
    }
    for (auto& t : pool) t.join();
  };
  // Sized in advance so each task assigns its own slot and the vector never reallocates while
  // threads run. images[i] belongs to entries[i].
  std::vector<Image> images(entries.size());
  parallel(entries.size(),
           [&](size_t i) { images[i] = drawEntry(kinds[entries[i].kind], entries[i]); });

  // An entry is drawn once however many sheets list it. The map gathers frames by sheet name in
  // entry order; it is then turned into a vector because the tasks address sheets by number.
  std::map<std::string, std::vector<SheetFrame>> sheetMap;
  std::vector<size_t> loose;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].sheets.empty()) loose.push_back(i);
    for (const auto& s : entries[i].sheets) sheetMap[s].push_back({entries[i].name, images[i]});
  }
  std::vector<std::pair<std::string, std::vector<SheetFrame>>> sheets(sheetMap.begin(),
                                                                      sheetMap.end());
  std::atomic<bool> written{true};
  // One index range covers both kinds of output. With 3 loose files and 2 sheets, k = 0 to 2 are
  // the files, and 3 and 4 are sheets[0] and sheets[1].
  parallel(loose.size() + sheets.size(), [&](size_t k) {
    bool done;
    if (k < loose.size()) {
      const Entry& e = entries[loose[k]];
      done = isJpeg(e.name) ? writeJpeg(ctx, e.name, images[loose[k]])
                            : writePng(ctx, e.name, images[loose[k]]);
    } else {
      const auto& [name, frames] = sheets[k - loose.size()];
      done = writeSheet(ctx, name + ".plist", name + ".png", frames);
    }
    // Tasks only ever store false, so it does not matter which thread does so last. One failed
    // write does not stop the others.
    if (!done) written = false;
  });
  return ok && written;
}

bool copyTables(const Context& ctx) {
  const std::pair<const char*, const char*> tables[] = {{"data.json", "Xml/data.json"},
                                                        {"itemsdata.json", "Xml/itemsdata.json"},
                                                        {"dialogue.json", "Xml/juqing.json"}};
  bool ok = true;
  for (auto [from, to] : tables) {
    // Parsed only as a check: root is dropped, and the file is read again so that its bytes are
    // passed on as they are, with formatting and number spelling intact. A failing table does not
    // keep the rest from being checked and copied.
    Json::Value root;
    fs::path src = ctx.sourceDir / from;
    if (!readJson(src, root)) {  // the game cannot run on a damaged table: stop the build here
      ok = false;
      continue;
    }
    std::ifstream in(src, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ok &= writeFile(ctx, to, bytes);
  }
  return ok;
}

bool generateParticles(const Context& ctx) {
  // A soft round spark; the emitter tints it from yellow to red as it rises and fades.
  Image dot(32, 32);
  glow(dot, 16, 16, 16, {255, 255, 255, 255});
  glow(dot, 16, 16, 9, {255, 255, 255, 255});
  struct Key {
    const char* name;
    double value;
  };
  const Key keys[] = {{"angle", 90},
                      {"angleVariance", 12},
                      {"blendFuncDestination", 1},
                      {"blendFuncSource", 770},
                      {"duration", -1},
                      {"emitterType", 0},
                      {"emissionRate", 60},
                      {"finishColorAlpha", 0},
                      {"finishColorBlue", 0.05},
                      {"finishColorGreen", 0.2},
                      {"finishColorRed", 0.9},
                      {"finishColorVarianceAlpha", 0},
                      {"finishColorVarianceBlue", 0},
                      {"finishColorVarianceGreen", 0},
                      {"finishColorVarianceRed", 0},
                      {"finishParticleSize", 10},
                      {"finishParticleSizeVariance", 4},
                      {"gravityx", 0},
                      {"gravityy", 40},
                      {"maxParticles", 60},
                      {"particleLifespan", 0.9},
                      {"particleLifespanVariance", 0.3},
                      {"radialAccelVariance", 0},
                      {"radialAcceleration", 0},
                      {"rotationEnd", 0},
                      {"rotationEndVariance", 0},
                      {"rotationStart", 0},
                      {"rotationStartVariance", 0},
                      {"sourcePositionVariancex", 12},
                      {"sourcePositionVariancey", 3},
                      {"sourcePositionx", 0},
                      {"sourcePositiony", 0},
                      {"speed", 70},
                      {"speedVariance", 20},
                      {"startColorAlpha", 0.9},
                      {"startColorBlue", 0.25},
                      {"startColorGreen", 0.8},
                      {"startColorRed", 1},
                      {"startColorVarianceAlpha", 0.1},
                      {"startColorVarianceBlue", 0.1},
                      {"startColorVarianceGreen", 0.1},
                      {"startColorVarianceRed", 0},
                      {"startParticleSize", 34},
                      {"startParticleSizeVariance", 8},
                      {"tangentialAccelVariance", 0},
                      {"tangentialAcceleration", 0}};
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
       "<plist version=\"1.0\">\n<dict>\n";
  for (const Key& k : keys) {
    // The element name follows the value: 90 and -1 are written as integer, 0.05 as real. A key
    // changed from 1 to 0.5 therefore switches its tag without further edits.
    bool integer = k.value == static_cast<int>(k.value);
    x << "  <key>" << k.name << "</key>\n  <" << (integer ? "integer" : "real") << ">" << k.value
      << "</" << (integer ? "integer" : "real") << ">\n";
  }
  // The texture is named without a folder, while both files are written under Xml/. Renaming the
  // picture means changing this string and the path below together.
  x << "  <key>textureFileName</key>\n  <string>huoyan.png</string>\n</dict>\n</plist>\n";
  // The particle file is written only if its picture was.
  return writePng(ctx, "Xml/huoyan.png", dot) && writeText(ctx, "Xml/huoyan.plist", x.str());
}

}  // namespace assetgen
