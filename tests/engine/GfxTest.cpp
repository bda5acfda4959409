// Pictures, sheets, sprites and animations: loading, caching and what a sprite shows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Threads.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "tests/support/GfxFixtures.h"

using namespace engine;

namespace {

// The colour plays no part in the checks below, which compare sizes, rectangles and object
// pointers but no pixels.
constexpr Color4B kRed{255, 0, 0, 255};

// The four checks are non-fatal, so one failing call reports every side that differs. They compare
// as floats with gtest's small rounding tolerance, not bit for bit.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.origin.x, x);
  EXPECT_FLOAT_EQ(r.origin.y, y);
  EXPECT_FLOAT_EQ(r.size.width, w);
  EXPECT_FLOAT_EQ(r.size.height, h);
}

// Fixture for the tests below. A test writes its pictures and sheets first, then drives the
// caches, which it reaches through getInstance(). Log lines are gathered only in tests that call
// captureLog().
class GfxTest : public AssetDirTest {
 protected:
  // Set in the constructor, because gtest builds the fixture before it calls SetUp.
  GfxTest() { frameSize = {64, 48}; }
  void TearDown() override {
    // The sink installed by captureLog() holds this fixture's pointer, so it has to be replaced
    // before the fixture is destroyed; a later log line would otherwise write into a dead vector.
    setLogSink(nullptr);
    AssetDirTest::TearDown();
  }
  // Log lines that mention `word`, from now on.
  void captureLog() {
    // The level is ignored, so lines of every severity are kept. Until this is called log stays
    // empty and logLinesWith() returns 0.
    setLogSink([this](LogLevel, const std::string& line) { log.push_back(line); });
  }
  // Counts lines, not occurrences: a line that holds the word twice adds 1. The match is a plain
  // substring, so the word must not also turn up in sheet paths or other names the test logs.
  int logLinesWith(const std::string& word) const {
    int n = 0;
    for (const std::string& l : log) n += l.find(word) != std::string::npos;
    return n;
  }
  // The sheet "ui/sheet.plist" on "ui/atlas.png" (32x32) with three frames.
  void writeSheet() {
    writePicture("ui/atlas.png", 32, 32, kRed);
    // The frames differ on purpose: "plain.png" is an untouched 8x6 cell, "trimmed.png" a 4x4 cell
    // cut from a 10x10 original with offset (2, -1), and "turned.png" an 8x4 cell marked as
    // rotated. The metadata gives only the bare name "atlas.png", which must resolve to
    // "ui/atlas.png".
    writeText("ui/sheet.plist", sheetXml(frameXml("plain.png", Rect(0, 0, 8, 6)) +
                                             frameXml("trimmed.png", Rect(8, 0, 4, 4), false,
                                                      Point(2, -1), Size(10, 10)) +
                                             frameXml("turned.png", Rect(16, 0, 8, 4), true),
                                         "<key>format</key><integer>2</integer>"
                                         "<key>textureFileName</key><string>atlas.png</string>"));
  }
  // Grows in the order the lines arrive. Tests either remember its size or clear it to tell one
  // case's lines from the next.
  std::vector<std::string> log;
};

TEST_F(GfxTest, SheetFramesCarryRectangleRotationOffsetAndSize) {
  writeSheet();
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/sheet.plist"));
  EXPECT_TRUE(cache.isSheetLoaded("ui/sheet.plist"));
  EXPECT_EQ(cache.size(), 3u);

  SpriteFrame* trimmed = cache.spriteFrameByName("trimmed.png");
  ASSERT_NE(trimmed, nullptr);
  expectRect(trimmed->getRect(), 8, 0, 4, 4);
  EXPECT_EQ(trimmed->getOffset(), Point(2, -1));
  EXPECT_EQ(trimmed->getOriginalSize(), Size(10, 10));
  EXPECT_FALSE(trimmed->isRotated());
  // The picture named in the metadata, found beside the sheet.
  EXPECT_EQ(trimmed->getTexture(), TextureCache::getInstance().textureForKey("ui/atlas.png"));

  SpriteFrame* turned = cache.spriteFrameByName("turned.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->isRotated());
  // writeSheet() gives this frame no original size of its own, and the result is the 8x4 of its
  // rectangle, with width and height not swapped by the rotation.
  EXPECT_EQ(turned->getOriginalSize(), Size(8, 4));

  // A second add changes nothing, not even the frame objects.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/sheet.plist"));
  EXPECT_EQ(cache.size(), 3u);
  // Comparing pointers, not values: sprites or animations that already hold a frame must keep
  // matching what the cache hands out after a repeated add.
  EXPECT_EQ(cache.findFrame("trimmed.png"), trimmed);
  EXPECT_EQ(missingCount(MissingKind::Frame), 0);
}

TEST_F(GfxTest, OtherSheetLayoutsAndTheDefaultPictureName) {
  // Format 3 keys, format 0 keys, and no metadata: the picture is the sheet's name with .png.
  writePicture("fx/boom.png", 16, 16, kRed);
  // Frame "a" uses the textureRect family of keys with sizes as brace strings and lists "a-too" as
  // an alias; frame "b" spells each number out under its own key. The two layouts sit in one
  // sheet, so the reader has to choose the layout per frame.
  writeText("fx/boom.plist",
            sheetXml("<key>a</key><dict><key>textureRect</key><string>{{1,2},{3,4}}</string>"
                     "<key>spriteOffset</key><string>{1,1}</string>"
                     "<key>spriteSourceSize</key><string>{5,6}</string>"
                     "<key>textureRotated</key><true/>"
                     "<key>aliases</key><array><string>a-too</string></array></dict>"
                     "<key>b</key><dict><key>x</key><integer>4</integer><key>y</key>"
                     "<integer>5</integer><key>width</key><integer>6</integer><key>height</key>"
                     "<integer>7</integer><key>offsetX</key><real>0.5</real><key>offsetY</key>"
                     "<real>0</real><key>originalWidth</key><integer>8</integer>"
                     "<key>originalHeight</key><integer>-9</integer></dict>"));
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("fx/boom.plist"));
  SpriteFrame* a = cache.findFrame("a");
  ASSERT_NE(a, nullptr);
  expectRect(a->getRect(), 1, 2, 3, 4);
  EXPECT_TRUE(a->isRotated());
  EXPECT_EQ(a->getOffset(), Point(1, 1));
  EXPECT_EQ(a->getOriginalSize(), Size(5, 6));
  // An alias is looked up like any frame name, without an entry of its own in the sheet.
  ASSERT_NE(cache.findFrame("a-too"), nullptr);
  SpriteFrame* b = cache.findFrame("b");
  ASSERT_NE(b, nullptr);
  expectRect(b->getRect(), 4, 5, 6, 7);
  // The sheet says -9 for originalHeight; the sign is dropped, so 8 and -9 give 8x9.
  EXPECT_EQ(b->getOriginalSize(), Size(8, 9));
  // With no textureFileName, "fx/boom.plist" leads to "fx/boom.png".
  EXPECT_EQ(b->getTexture(), TextureCache::getInstance().textureForKey("fx/boom.png"));
}

TEST_F(GfxTest, BadSheetsFailWithALogLineAndAddNothing) {
  writePicture("s/pic.png", 8, 8, kRed);
  // Each case breaks a different stage: finding the file, parsing the XML, recognising the plist,
  // finding the frames, and finally resolving the picture.
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
  } cases[] = {
      {"missing", ""},
      {"not xml", "<plist><dict><key>frames</key>"},
      {"not a plist", "<html></html>"},
      {"no frames", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>"},
      {"missing picture", sheetXml(frameXml("x", Rect(0, 0, 2, 2)),
                                   "<key>textureFileName</key><string>gone.png</string>")},
      {"picture outside the root", sheetXml(frameXml("x", Rect(0, 0, 2, 2)),
                                            "<key>textureFileName</key><string>../../etc/p.png"
                                            "</string>")},
  };
  captureLog();
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh name per case, "s/bad0.plist" and so on, keeps one case's file and cache state out
    // of the next.
    std::string name = "s/bad" + std::to_string(i++) + ".plist";
    if (!c.text.empty()) writeText(name, c.text);
    // Taken anew in each round, so a case has to log a line itself and cannot pass on one left by
    // an earlier case.
    size_t before = log.size();
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(name));
    // A failed sheet must not be remembered as loaded, or a later add of the same name would be
    // taken for a repeat.
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSheetLoaded(name));
    EXPECT_GT(log.size(), before);
  }
  // The last two cases hold a well-formed frame "x", so this shows that frames are not registered
  // when their picture cannot be had.
  EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
}

TEST_F(GfxTest, MalformedFrameIsSkippedAndTheRestLoad) {
  writePicture("m/sheet.png", 8, 8, kRed);
  // "broken" has a size with one number, {3}, so it cannot be read as a rectangle. "empty" reads
  // well but covers no area, 0x0. Neither may take "good" down with it.
  writeText(
      "m/sheet.plist",
      sheetXml(frameXml("good", Rect(0, 0, 2, 2)) +
               "<key>broken</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
               "<key>empty</key><dict><key>frame</key><string>{{0,0},{0,0}}</string></dict>"));
  captureLog();
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("m/sheet.plist"));
  EXPECT_NE(SpriteFrameCache::getInstance().findFrame("good"), nullptr);
  EXPECT_EQ(SpriteFrameCache::getInstance().findFrame("broken"), nullptr);
  EXPECT_EQ(SpriteFrameCache::getInstance().findFrame("empty"), nullptr);
  // The word is not part of the sheet's path, so the single line found is the one about that
  // frame.
  EXPECT_EQ(logLinesWith("broken"), 1);
}

TEST_F(GfxTest, SpriteSizesFollowFramesPicturesAndRectangles) {
  writeSheet();
  writePicture("pic.png", 12, 7, kRed);
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/sheet.plist"));

  Sprite* framed = Sprite::createWithSpriteFrameName("trimmed.png");
  EXPECT_EQ(framed->getContentSize(), Size(10, 10));  // the untrimmed size
  EXPECT_EQ(framed->getAnchorPoint(), Point(0.5f, 0.5f));
  EXPECT_EQ(framed->resourceName(), "trimmed.png");

  Sprite* pic = Sprite::create("pic.png");
  EXPECT_EQ(pic->getContentSize(), Size(12, 7));
  EXPECT_EQ(pic->resourceName(), "pic.png");
  // Narrowing the rectangle also resizes the sprite, from the picture's 12x7 to 5x3.
  pic->setTextureRect(Rect(2, 1, 5, 3));
  EXPECT_EQ(pic->getContentSize(), Size(5, 3));
  expectRect(pic->getTextureRect(), 2, 1, 5, 3);
  EXPECT_EQ(Sprite::create("pic.png", Rect(0, 0, 4, 4))->getContentSize(), Size(4, 4));

  // Picture, rectangle and size change together.
  SpriteFrame* plain = SpriteFrameCache::getInstance().findFrame("plain.png");
  // The sprite moves from a 5x3 part of pic.png to the 8x6 frame on the atlas, so texture,
  // rectangle and size all have to switch in this one call.
  pic->setDisplayFrame(plain);
  EXPECT_TRUE(pic->isFrameDisplayed(plain));
  EXPECT_EQ(pic->getContentSize(), Size(8, 6));
  EXPECT_EQ(pic->getTexture(), plain->getTexture());
  // Going back to a picture shows the whole of it, 12x7, not the 5x3 rectangle set earlier, and
  // clears the frame, which is why displayFrame() is null afterwards.
  pic->setTextureFile("pic.png");
  EXPECT_EQ(pic->getContentSize(), Size(12, 7));
  EXPECT_EQ(pic->displayFrame(), nullptr);
}

TEST_F(GfxTest, MissingPictureOrFrameGivesAnEmptySpriteCountedAndLoggedOnce) {
  captureLog();
  Sprite* a = Sprite::create("nowhere/ghost.png");
  Sprite* b = Sprite::create("nowhere/ghost.png");
  Sprite* c = Sprite::createWithSpriteFrameName("ghost-frame");
  Sprite* d = Sprite::create("../outside.png");
  // Callers get a usable, empty sprite in each of these cases, so they need no null check after
  // creating one.
  for (Sprite* s : {a, b, c, d}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
  }
  // The name asked for is kept even though nothing was loaded under it.
  EXPECT_EQ(a->resourceName(), "nowhere/ghost.png");
  EXPECT_EQ(missingCount(MissingKind::Picture), 2);  // ghost.png once, the refused name once
  EXPECT_EQ(missingCount(MissingKind::Frame), 1);
  EXPECT_EQ(logLinesWith("ghost.png"), 1);
  // Failed names leave no placeholder entry among the textures.
  EXPECT_EQ(TextureCache::getInstance().size(), 0u);

  // A missing replacement leaves what the sprite shows.
  writePicture("real.png", 3, 3, kRed);
  Sprite* real = Sprite::create("real.png");
  // The name has been counted as missing before, so this further request leaves the count at 2.
  real->setTextureFile("nowhere/ghost.png");
  real->setDisplayFrameName("ghost-frame");
  EXPECT_EQ(real->getContentSize(), Size(3, 3));
  EXPECT_EQ(missingCount(MissingKind::Picture), 2);
}

// The file exists here, but its content cannot be decoded; that counts as a missing picture just
// like an absent file.
TEST_F(GfxTest, UndecodablePictureIsMissing) {
  writeText("junk.png", "this is not a picture");
  EXPECT_EQ(TextureCache::getInstance().addImage("junk.png"), nullptr);
  EXPECT_EQ(missingCount(MissingKind::Picture), 1);
}

TEST_F(GfxTest, AsyncLoadCallsBackOnTheMainThreadDuringALaterFrame) {
  writePicture("a.png", 4, 4, kRed);
  TextureCache& cache = TextureCache::getInstance();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<Texture2D*> got;
  // Gathered with |=, so a single call on the wrong thread keeps it true to the end.
  bool offMain = false;
  // Captures locals by reference, so every request has to be answered before the test returns. The
  // checks after step() make sure of that.
  auto callback = [&](Texture2D* t) {
    offMain |= std::this_thread::get_id() != mainThread;
    got.push_back(t);
  };
  cache.addImageAsync("a.png", callback);
  cache.addImageAsync("a.png", callback);
  cache.addImageAsync("absent.png", callback);
  // Blocks until the decoding is done but runs no callback, which separates "decoded" from
  // "delivered" for the two checks that follow.
  cache.waitForLoader();
  EXPECT_TRUE(got.empty());  // decoded, but only a frame delivers
  // Requests are counted, not names: "a.png" twice and "absent.png" once make 3.
  EXPECT_EQ(cache.pendingAsyncCount(), 3u);

  step();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(offMain);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);  // one texture per name
  EXPECT_EQ(got[0], cache.textureForKey("a.png"));
  // A failed load still calls back, with null, so a caller waiting for a number of answers does
  // not wait forever.
  EXPECT_EQ(got[2], nullptr);
  EXPECT_EQ(missingCount(MissingKind::Picture), 1);
  EXPECT_EQ(cache.pendingAsyncCount(), 0u);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(GfxTest, AsyncRequestFromACallbackAnswersInALaterFrame) {
  writePicture("a.png", 4, 4, kRed);
  TextureCache& cache = TextureCache::getInstance();
  int second = 0;
  cache.addImageAsync("a.png", [&](Texture2D*) {
    // Made while the outer answer is being delivered, for a picture that is already in the cache.
    cache.addImageAsync("a.png", [&](Texture2D* t) { second += t != nullptr; });
    cache.waitForLoader();  // ready at once, still not answered in this frame
  });
  cache.waitForLoader();
  // Delivers the outer answer only. If requests added during delivery were answered in the same
  // frame, a callback that keeps asking could hold that frame forever.
  step();
  EXPECT_EQ(second, 0);
  step();
  EXPECT_EQ(second, 1);
}

// Answers come in request order however the decoding is paced. Without threads a frame decodes a
// slice and leaves the rest for later frames, and waiting decodes all that is left at once.
TEST_F(GfxTest, AsyncAnswersComeInRequestOrderFrameBySliceOrAllAfterWaiting) {
  writePicture("a.png", 4, 4, kRed);
  writePicture("b.png", 2, 2, kRed);
  writePicture("c.png", 3, 3, kRed);
  TextureCache& cache = TextureCache::getInstance();
  // Seven requests for four names. Repeats and a missing picture are mixed in, because a cached or
  // failed answer could otherwise overtake one that still has to be decoded.
  const std::vector<std::string> names = {"a.png", "b.png",     "absent.png", "a.png",
                                          "c.png", "absent.png", "b.png"};
  // Guards the sliced branch below: two steps must leave something undone. With 7 names the slice
  // can be at most 3.
  ASSERT_GT(names.size(), 2 * TextureCache::kDecodeSlice);
  std::vector<std::string> answered;
  for (const std::string& name : names) {
    // The lambda keeps its own copy of name, since the loop variable is gone by the time the
    // answer comes.
    cache.addImageAsync(name, [&, name](Texture2D* t) {
      // The texture is already in the cache when the callback runs. For "absent.png" both sides
      // are null.
      EXPECT_EQ(t, cache.textureForKey(name)) << name;
      answered.push_back(name);
    });
  }
  // Each step answers exactly one slice of requests, with repeats and missing names taking a place
  // in it like the others.
  if constexpr (!kHasThreads) {
    step();
    EXPECT_EQ(answered.size(), TextureCache::kDecodeSlice);
    step();
    EXPECT_EQ(answered.size(), 2 * TextureCache::kDecodeSlice);
    EXPECT_EQ(cache.pendingAsyncCount(), names.size() - answered.size());
  }
  cache.waitForLoader();
  step();
  // Comparing the whole lists checks order and completeness at once: nothing lost, nothing
  // answered twice.
  EXPECT_EQ(answered, names);
  EXPECT_EQ(cache.pendingAsyncCount(), 0u);
  // "absent.png" was asked for twice but counts once; the three textures below are a, b and c.
  EXPECT_EQ(missingCount(MissingKind::Picture), 1);
  EXPECT_EQ(cache.size(), 3u);
}

TEST_F(GfxTest, LoaderStopsWithPendingRequestsAndStartsAgain) {
  writePicture("a.png", 4, 4, kRed);
  TextureCache& cache = TextureCache::getInstance();
  int calls = 0;
  for (int i = 0; i < 20; ++i) cache.addImageAsync("a.png", [&](Texture2D*) { ++calls; });
  cache.stopLoader();  // decoded ones still answer; the rest are dropped
  // Called directly in place of a whole frame, to deliver what was decoded before the stop.
  // Dropped requests must leave the pending count too, or it would not reach 0.
  cache.processAsyncResults();
  EXPECT_EQ(cache.pendingAsyncCount(), 0u);
  // How many of the 20 were decoded before the stop depends on timing, so the test compares with
  // this value and not with a fixed number.
  int before = calls;
  // The request itself gets the loader going again; there is no separate start call.
  cache.addImageAsync("a.png", [&](Texture2D* t) { calls += t != nullptr; });
  cache.waitForLoader();
  cache.processAsyncResults();
  EXPECT_EQ(calls, before + 1);
}

// The loading screen's way: a worker adds sheets while the main thread keeps drawing and
// loading pictures asynchronously, then polls a flag.
TEST_F(GfxTest, SheetsLoadOnAWorkerWhileFramesRun) {
  // All files are written before the worker starts, so the threads meet only in the engine's
  // caches and not on disk.
  writeSheet();
  writePicture("fx/boom.png", 16, 16, kRed);
  writeText("fx/boom.plist", sheetXml(frameXml("boom-1", Rect(0, 0, 8, 8))));
  writePicture("bg.png", 64, 48, kRed);
  Scene* scene = runScene(Scene::create());
  scene->addChild(Sprite::create("bg.png"));
  int loaded = 0;
  // Asks for the very picture that the worker's second sheet needs, so two threads may want the
  // same texture at about the same time.
  TextureCache::getInstance().addImageAsync("fx/boom.png", [&](Texture2D* t) { loaded += !!t; });

  // Atomic because the worker writes these while the main thread polls; the worker's lambda uses
  // them by reference, so they must outlive it.
  std::atomic<bool> busy{true};
  std::atomic<int> sheets{0};
  std::thread worker([&] {
    for (const char* plist : {"ui/sheet.plist", "fx/boom.plist"}) {
      sheets += SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
    }
    // Cleared last, after both sheets have been tried, so the polling loop cannot end early.
    busy = false;
  });
  while (busy) step();
  // Has to come before the thread object goes out of scope, as destroying a joinable std::thread
  // ends the program.
  worker.join();
  // The drawing loop may end before the asynchronous answer has been delivered. Waiting and then
  // stepping once makes loaded certain.
  TextureCache::getInstance().waitForLoader();
  step();

  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(loaded, 1);
  scene->addChild(Sprite::createWithSpriteFrameName("boom-1"));
  scene->addChild(Sprite::createWithSpriteFrameName("trimmed.png"));
  step();
  EXPECT_EQ(missingCount(MissingKind::Frame), 0);
  // bg.png, ui/atlas.png and fx/boom.png. A fourth would mean the picture wanted by both threads
  // was stored twice.
  EXPECT_EQ(TextureCache::getInstance().size(), 3u);
}

TEST_F(GfxTest, RemovingUnusedKeepsWhatIsShown) {
  writeSheet();
  writePicture("kept.png", 2, 2, kRed);
  writePicture("dropped.png", 2, 2, kRed);
  TextureCache& textures = TextureCache::getInstance();
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/sheet.plist"));
  Scene* scene = runScene(Scene::create());
  scene->addChild(Sprite::create("kept.png"));
  scene->addChild(Sprite::createWithSpriteFrameName("plain.png"));
  // The result is not kept, so once the autorelease pool is drained only the cache refers to this
  // texture.
  textures.addImage("dropped.png");
  step();  // the autorelease pool lets go of its references

  frames.removeUnusedSpriteFrames();
  // "trimmed.png" and "turned.png" go, since no sprite shows them; "plain.png" stays.
  EXPECT_EQ(frames.size(), 1u);
  SpriteFrame* plain = frames.findFrame("plain.png");
  EXPECT_NE(plain, nullptr);
  textures.removeUnusedTextures();
  EXPECT_NE(textures.textureForKey("kept.png"), nullptr);
  EXPECT_NE(textures.textureForKey("ui/atlas.png"), nullptr);  // its frame is still shown
  EXPECT_EQ(textures.textureForKey("dropped.png"), nullptr);

  // The sheet loads again to bring its dropped frames back, keeping the one in use.
  EXPECT_FALSE(frames.isSheetLoaded("ui/sheet.plist"));
  // Works only because the sheet no longer counts as loaded once some of its frames were dropped;
  // otherwise this add would change nothing and the two would stay away.
  ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/sheet.plist"));
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames.findFrame("plain.png"), plain);

  // Unlike removing unused frames, this takes out all three, including the one a sprite is still
  // showing.
  frames.removeSpriteFramesFromFile("ui/sheet.plist");
  EXPECT_EQ(frames.size(), 0u);
  EXPECT_FALSE(frames.isSheetLoaded("ui/sheet.plist"));
}

TEST_F(GfxTest, AnimateStepsThroughFramesAndCanRestore) {
  writePicture("strip.png", 40, 10, kRed);
  Texture2D* strip = TextureCache::getInstance().addImage("strip.png");
  ASSERT_NE(strip, nullptr);
  // Holds the references for the length of the test; raw lists the same frames as plain pointers,
  // for building the animation and for comparing.
  std::vector<RefPtr<SpriteFrame>> cells;
  std::vector<SpriteFrame*> raw;
  for (int i = 0; i < 4; ++i) {
    cells.emplace_back(SpriteFrame::create(strip, Rect(i * 10.0f, 0, 10, 10)));
    raw.push_back(cells.back().get());
  }
  // Its 5x5 size differs from the 10x10 cells, so a restore shows in the content size as well as
  // in the frame.
  RefPtr<SpriteFrame> rest = SpriteFrame::create(strip, Rect(0, 0, 5, 5));
  Scene* scene = runScene(Scene::create());

  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
    Sprite* s = Sprite::createWithSpriteFrame(rest.get());
    scene->addChild(s);
    Animation* anim = Animation::createWithSpriteFrames(raw, 0.1f);  // 0.4 s in all
    anim->setRestoreOriginalFrame(restore);
    s->runAction(Animate::create(anim));
    std::vector<int> shown;
    // 26 frames of 1/60 s are about 0.433 s, just past the animation's 0.4 s, so the last entry
    // shows the state after it has ended.
    for (int f = 0; f < 26; ++f) {
      step();
      // Stays -1 when none of the four cells is shown, which is what a restored rest frame looks
      // like here.
      int index = -1;
      for (int i = 0; i < 4; ++i) index = s->isFrameDisplayed(raw[i]) ? i : index;
      shown.push_back(index);
    }
    // After k + 1 frames of 1/60 s the frame is floor(t * 4), t = (k + 1) / 60 / 0.4.
    EXPECT_EQ(shown[2], 0);
    // Samples are taken mid-cell, away from rounding trouble: k = 8 gives t = 9 / 60 / 0.4 =
    // 0.375, times 4 is 1.5, so cell 1. In the same way k = 2, 14 and 20 give 0.5, 2.5 and 3.5.
    EXPECT_EQ(shown[8], 1);
    EXPECT_EQ(shown[14], 2);
    EXPECT_EQ(shown[20], 3);
    EXPECT_EQ(shown[25], restore ? -1 : 3);
    EXPECT_EQ(s->isFrameDisplayed(rest.get()), restore);
    EXPECT_EQ(s->getContentSize(), restore ? Size(5, 5) : Size(10, 10));
  }
}

TEST_F(GfxTest, AnimationByNameCountsMissingFrames) {
  writeSheet();
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/sheet.plist"));
  Animation* anim = Animation::create();
  anim->addSpriteFrameWithName("plain.png");
  // The unknown name adds no entry to the animation but is counted as a missing frame.
  anim->addSpriteFrameWithName("no-such-frame");
  anim->setDelayPerUnit(0.25f);
  EXPECT_EQ(anim->getFrames().size(), 1u);
  // One frame of 0.25 s. The delay is set after the frames were added and still applies to them.
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.25f);
  EXPECT_EQ(missingCount(MissingKind::Frame), 1);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(GfxTest, AnEmptyAnimationCompletesAndRepeatsOnceAFrame) {
  // Fighters of kinds with no pictures have empty animations: they must not hang a frame, and
  // what follows them must still run.
  Scene* scene = runScene(Scene::create());
  Sprite* s = Sprite::create();
  scene->addChild(s);
  int after = 0, loops = 0;
  s->runAction(Sequence::create(
      {Animate::create(Animation::create()), CallFunc::create([&] { ++after; })}));
  // The whole sequence takes no time, so repeating until some time has passed would never finish.
  // One round per frame is the rule: 10 steps, 10 loops.
  s->runAction(RepeatForever::create(Sequence::create(
      {Animate::create(Animation::create()), CallFunc::create([&] { ++loops; })})));
  // No frames and no delay either. Nothing is counted for this one; the check is that step(10)
  // below returns at all.
  Animation* zeroDelay = Animation::create();
  zeroDelay->setDelayPerUnit(0);
  s->runAction(RepeatForever::create(Animate::create(zeroDelay)));
  step(10);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(loops, 10);
}

// --- frame entries with values of the wrong kind -------------------------------------------

TEST_F(GfxTest, AFrameWithAValueOfTheWrongKindIsSkippedWithALogLine) {
  // Apart from the one value of the wrong kind, each entry has a readable 1x1 rectangle or its
  // parts, so nothing else explains why the frame is skipped.
  const struct Case {
    const char* what;
    std::string entry;  // the inside of frame "bad"'s dict
  } cases[] = {
      {"rotated as an array",
       "<key>frame</key><string>{{0,0},{1,1}}</string>"
       "<key>rotated</key><array/>"},
      {"rotated as a dict",
       "<key>frame</key><string>{{0,0},{1,1}}</string>"
       "<key>rotated</key><dict/>"},
      {"rotated as a word",
       "<key>frame</key><string>{{0,0},{1,1}}</string>"
       "<key>rotated</key><string>maybe</string>"},
      {"textureRotated as an array",
       "<key>textureRect</key><string>{{0,0},{1,1}}</string>"
       "<key>textureRotated</key><array/>"},
      {"offset as a dict",
       "<key>frame</key><string>{{0,0},{1,1}}</string>"
       "<key>offset</key><dict/>"},
      {"sourceSize as a number",
       "<key>frame</key><string>{{0,0},{1,1}}</string>"
       "<key>sourceSize</key><integer>3</integer>"},
      {"x as an array",
       "<key>x</key><array/><key>y</key><integer>0</integer><key>width</key>"
       "<integer>1</integer><key>height</key><integer>1</integer>"},
      {"width as a word",
       "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
       "<key>width</key><string>wide</string><key>height</key>"
       "<integer>1</integer>"},
      {"offsetX as a dict",
       "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
       "<key>width</key><integer>1</integer><key>height</key>"
       "<integer>1</integer><key>offsetX</key><dict/>"},
  };
  writePicture("w/sheet.png", 8, 8, kRed);
  captureLog();
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round reuses the same sheet name. Without this the sheet would count as loaded and the
    // newly written text would not be read.
    cache.removeAll();
    // Makes the count of lines below belong to this case alone.
    log.clear();
    writeText("w/sheet.plist", sheetXml(frameXml("good", Rect(0, 0, 2, 2)) +
                                        "<key>bad</key><dict>" + c.entry + "</dict>"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("w/sheet.plist"));
    EXPECT_NE(cache.findFrame("good"), nullptr);
    EXPECT_EQ(cache.findFrame("bad"), nullptr);
    // Exactly one line per skipped frame. Neither the sheet's path nor "good" contains the word.
    EXPECT_EQ(logLinesWith("bad"), 1);
  }
}

TEST_F(GfxTest, FlagsWrittenAsWordsStillLoad) {
  writePicture("w/words.png", 8, 8, kRed);
  // Each frame is named after the answer expected from it. The words "true" and "false" are
  // accepted as strings, whereas "maybe" in the test above gets its frame skipped.
  writeText("w/words.plist",
            sheetXml("<key>yes</key><dict><key>frame</key><string>{{0,0},{2,1}}</string>"
                     "<key>rotated</key><string>true</string></dict>"
                     "<key>no</key><dict><key>frame</key><string>{{0,0},{2,1}}</string>"
                     "<key>rotated</key><string>false</string></dict>"));
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("w/words.plist"));
  ASSERT_NE(cache.findFrame("yes"), nullptr);
  ASSERT_NE(cache.findFrame("no"), nullptr);
  EXPECT_TRUE(cache.findFrame("yes")->isRotated());
  EXPECT_FALSE(cache.findFrame("no")->isRotated());
}

// --- names that climb out of the asset root ---------------------------------------------------

TEST_F(GfxTest, NamesThatClimbOutOfTheRootAreRefusedEvenWhenTheFileExists) {
  // The asset root is a folder inside the test's own, so "../" names real files next to it.
  writePicture("outside.png", 4, 4, kRed);
  // Sheet and picture are both well formed, so only their place outside the root can make them
  // fail.
  writeText("outside.plist", sheetXml(frameXml("out.png", Rect(0, 0, 2, 2)),
                                      "<key>textureFileName</key><string>outside.png</string>"));
  writePicture("root/inside.png", 4, 4, kRed);
  // The reverse case: the sheet lies inside the root and may be read, but the picture it names
  // does not.
  writeText("root/climbing.plist",
            sheetXml(frameXml("climb.png", Rect(0, 0, 2, 2)),
                     "<key>textureFileName</key><string>../outside.png</string>"));
  FileUtils& files = FileUtils::getInstance();
  // Done after the files are written, since their paths above are given from the outer folder.
  files.setAssetRoot(assets.file("root"));
  // Control check: a plain name works under the new root, so the refusals below are not due to a
  // wrongly set root.
  ASSERT_TRUE(files.isFileExist("inside.png"));

  // The last two names lead back to a file inside the root and are refused all the same, so
  // callers have to pass names without "..".
  for (const char* name : {"../outside.png", "sub/../../outside.png", "./../outside.png",
                           "../root/inside.png", "sub/../inside.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.isFileExist(name));
    EXPECT_EQ(files.fullPathForFilename(name), "");
    EXPECT_FALSE(files.getFileData(name).has_value());
    Sprite* sprite = Sprite::create(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  }
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  EXPECT_FALSE(frames.addSpriteFramesWithFile("../outside.plist"));
  EXPECT_FALSE(frames.addSpriteFramesWithFile("climbing.plist")) << "its picture lies outside";
  EXPECT_EQ(frames.findFrame("out.png"), nullptr);
  EXPECT_EQ(frames.findFrame("climb.png"), nullptr);
  // Stays 0 even for inside.png, which was only looked for and not loaded.
  EXPECT_EQ(TextureCache::getInstance().size(), 0u);
}

}  // namespace
