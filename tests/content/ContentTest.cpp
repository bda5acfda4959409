// Loads the generated content tree through the engine: every picture decodes, every sheet holds
// its frames, the names each screen asks for sit in the sheets that screen (or the loading screen
// before it) has loaded, fonts hold the glyphs of their lines, armatures hold every movement the
// game plays, the particle file loads, the sounds decode and the tables have their records.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Missing.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Plist.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/LabelBMFont.h"
#include "engine/media/ParticleSystem.h"
#include "tests/support/Headless.h"

namespace {

using engine::FileUtils;

// The asset root set in SetUp and the index path both come through here, so the two cannot point
// at different trees.
std::string treeDir() { return contentDir(); }

// Both ends are included: range("sj%02d.png", 0, 12) gives 13 names, sj00.png to sj12.png, and a
// first above last gives none. The pattern goes to snprintf as its format, so it must hold exactly
// one conversion, and that one for an int.
std::vector<std::string> range(const char* pattern, int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) {
    // snprintf cuts a longer name to 127 characters and still ends it, so an overlong pattern
    // would show up as a missing name and not as an overrun.
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    out.push_back(buf);
  }
  return out;
}

// Lets a hand-written list of names stand beside range() calls in one expression. Order is kept
// and duplicates stay in; a name listed twice is merely checked twice.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Shared ground for the tests below: the frame cache and the missing counters are process-wide, so
// each test starts from an empty cache and from counts of zero, and whatever it finds there
// afterwards was caused by itself.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so without a tree there is this
    // one message and not hundreds of missing files.
    ASSERT_FALSE(treeDir().empty()) << "AB_ASSETS must name the generated content tree";
    FileUtils::getInstance().setAssetRoot(treeDir());
    // Frames cached by an earlier test would otherwise still be found by name and could hide that
    // the sheet under test lacks them.
    engine::SpriteFrameCache::getInstance().removeAll();
    // The tests compare these counters with 0 at their end, which only means something when
    // counting starts here.
    engine::resetMissingCounts();
  }
  // Labels and emitters are handed out autoreleased; a frame would drain them.
  void TearDown() override { engine::AutoreleasePool::instance().drain(); }

  // One file name per line, relative to the root of the tree, so each can be handed to FileUtils
  // as it stands. An index that cannot be opened gives an empty list, which the size check in the
  // picture test reports.
  static std::vector<std::string> index() {
    std::ifstream in(treeDir() + "/assetgen.index");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(line);
    return names;
  }

  // The frame names a sheet lists.
  static std::set<std::string> framesOf(const std::string& plist) {
    std::set<std::string> out;
    auto text = FileUtils::getInstance().getStringFromFile(plist);
    Json::Value root;
    std::string error;
    // A file that is absent or does not parse gives an empty set and no failure here. The callers
    // decide what that means: the sheet test skips such a file, the screen test fails on it.
    if (!text || !engine::parsePlist(*text, root, error)) return out;
    // A property list without a "frames" entry ends up empty too, because looking up the absent
    // key gives a null value and null has no member names.
    for (const auto& name : root["frames"].getMemberNames()) out.insert(name);
    return out;
  }
};

// Works through the index and not through a list kept here, so a picture added to the tree is
// covered without touching this test.
TEST_F(ContentTest, EveryPictureOfTheTreeDecodes) {
  std::vector<std::string> names = index();
  // A loop over an empty or stunted index would pass by checking nothing. The limit is a floor and
  // not an exact count, so new files do not break it.
  ASSERT_GT(names.size(), 200u) << "the tree looks incomplete";
  int pictures = 0;
  for (const auto& n : names) {
    // compare() gives 0 on a match, so the bracket is true when the name ends in neither
    // extension: for "a.fnt" both comparisons differ and the file is skipped. The length test has
    // to come first, as size() - 4 would wrap around for a shorter name and compare() would throw.
    if (n.size() < 4 || (n.compare(n.size() - 4, 4, ".png") && n.compare(n.size() - 4, 4, ".jpg")))
      continue;
    auto data = FileUtils::getInstance().getFileData(n);
    // Has to be fatal, since the data is dereferenced in the decode call below.
    ASSERT_TRUE(data) << n;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(engine::decodeImage(*data, w, h, rgba)) << n << " does not decode";
    // Both sides start at 0, so this also catches a decoder that reports success without setting a
    // size.
    EXPECT_GT(w * h, 0) << n;
    ++pictures;
  }
  // A second floor, for an index that is long enough but names hardly any pictures.
  EXPECT_GT(pictures, 150);
}

// Reads each sheet twice by separate ways: framesOf() parses the property list directly for the
// names, then the cache loads the same file and must hand out a frame for every one of those
// names.
TEST_F(ContentTest, EverySheetLoadsWithAllItsFrames) {
  auto& cache = engine::SpriteFrameCache::getInstance();
  for (const auto& n : index()) {
    // Same suffix test as for the pictures, with six characters for ".plist". The particle file is
    // left out by name because TheMarkerFireLoads loads it as an emitter.
    if (n.size() < 6 || n.compare(n.size() - 6, 6, ".plist") || n == "Xml/huoyan.plist") continue;
    std::set<std::string> frames = framesOf(n);
    if (frames.empty()) continue;  // an armature's or particle's property list is checked below
    ASSERT_TRUE(cache.addSpriteFramesWithFile(n)) << n;
    for (const auto& f : frames) {
      engine::SpriteFrame* frame = cache.findFrame(f);
      // Fatal because the next line reads the frame's rectangle.
      ASSERT_NE(frame, nullptr) << f << " of " << n;
      // The product is 0 as soon as either side is, so a frame with no width or no height fails
      // here.
      EXPECT_GT(frame->getRect().size.width * frame->getRect().size.height, 0) << f;
    }
  }
  // Asked once after all sheets: the count was zeroed in SetUp, so anything above 0 was added
  // while this test ran.
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Picture), 0);
}

// Each screen draws these frames from the sheets it or the loading screen before it has loaded.
struct Screen {
  // Used only in failure messages, to tell which screen a missing sheet or frame belongs to.
  const char* what;
  // Sheet names without folder or extension. They are taken from ui_plist/ unless they begin with
  // "../", which stands for a path from the root of the tree.
  std::vector<std::string> sheets;
  // Each of these must be in at least one of the sheets above; which one does not matter.
  std::vector<std::string> frames;
};

// Shared by the hub, the hero and shop screens and the tower panels, so a sheet removed here is
// missed by all three entries.
const std::vector<std::string> kHubSheets = {
    "Against", "Map", "title_level", "Rw_shop_equipment_jn", "wushent", "wushenT2"};
// The results entry starts from this list too and adds the card flip sheet to it.
const std::vector<std::string> kBattleSheets = {"Image_vfx_stop", "buff"};

// One entry per screen: its label, its sheets, its frames. A frame may be listed under several
// screens and must then be reachable from the sheets of each: map_btn_back.png is asked of the hub
// sheets and again of the battle and card flip sheets. When a screen starts drawing a new frame,
// add the name to that screen's entry, or nothing here will check it.
std::vector<Screen> screens() {
  return {
      {"main menu",
       {"menu", "every_day"},
       join({{"menu_new1.png", "menu_new2.png", "menu_continue1.png", "menu_continue2.png",
              "menu_help1.png", "menu_help2.png", "menu_about.png", "map_btn_music.png",
              "map_btn_music2.png", "menu_settings.png", "menu_quit.png"},
             range("menu_s%d.png", 0, 3),
             range("menu_fire%d.png", 0, 3)})},
      {"daily reward",
       {"every_day"},
       join({range("day_%d.png", 1, 5),
             {"day_no.png",
              "day_ok.png",
              "day_today.png",
              "day_title.png",
              "day_btn0.png",
              "day_btn1.png",
              "every_title1.png",
              "every_title2.png",
              "every_life_icon.png",
              "every_life_title.png",
              "every_btnbg.png",
              "every_btn00.png",
              "every_btn01.png",
              "every_btn10.png",
              "every_btn20.png",
              "every_bg.png",
              "every_art_title.png",
              "every_art_icon.png",
              "every_art_txt.png",
              "every_defense_title.png",
              "every_defense_icon.png",
              "every_defense_txt.png",
              "every_tili_title.png",
              "every_tili_icon.png",
              "every_tili_txt.png"}})},
      {"dialog",
       {"dialog"},
       {"dialog_frame.png",   "dialog_ok1.png",     "dialog_cancle1.png",    "d_t_new_game.png",
        "d_t_exit.png",       "d_t_max.png",        "d_t_delete.png",        "d_t_addlock.png",
        "d_t_buy.png",        "d_t_buyOK.png",      "d_t_notlevel.png",      "d_t_maxupdate.png",
        "d_t_usedok.png",     "d_t_skilling.png",   "d_t_money_to_life.png", "d_t_not.png",
        "d_t_addmoney15.png", "d_t_addmoney30.png", "d_t_addhurt15.png",     "d_t_addall15.png",
        "d_t_restart.png"}},
      {"settings and controls",
       {"settings"},
       {"set_title.png", "set_keys_title.png", "set_music.png", "set_effects.png", "set_shake.png",
        "set_fullscreen.png", "set_trough.png", "set_fill.png", "set_knob.png", "set_minus.png",
        "set_plus.png", "set_on.png", "set_off.png", "set_keys1.png", "set_keys2.png",
        "set_default1.png", "set_default2.png", "set_key1.png", "set_key2.png", "set_key3.png"}},
      {"hub and level panel", kHubSheets,
       join({{"map_btn_back.png",
              "map_title_bg.png",
              "map_title_vfx.png",
              "map_title_txt.png",
              "map_btn_music.png",
              "map_btn_music2.png",
              "map_btn_shop.png",
              "map_btn_shop_txt.png",
              "map_btn_hero.png",
              "map_btn_hero_txt.png",
              "map_btn_goods.png",
              "map_btn_goods_txt.png",
              "map_btn_skill.png",
              "map_btn_skill_txt.png",
              "map_btn_wushenbg.png",
              "map_btn_wushenvfx.png",
              "map_btn_wushen_txt.png",
              "map_level.png",
              "map_icon12.png",
              "map_start.png",
              "level_title1.png",
              "level_icon1.png",
              "level_txt0.png",
              "level_boss1.png",
              "level_common.png",
              "level_1.png",
              "level_2.png",
              "level_btn.png",
              "level_back1.png",
              "level_back2.png",
              "level_start1.png",
              "level_start2.png"},
             range("map_icon%d.png", 0, 11),
             range("map_icon%ds.png", 0, 11),
             range("level_map%d.png", 1, 6),
             range("level_txt%d.png", 1, 7)})},
      {"hero, upgrade, skill and shop screens", kHubSheets,
       join({range("agt_bishou%d.png", 1, 6),
             range("agt_dao%d.png", 1, 6),
             range("agt_jian%d.png", 1, 6),
             range("agt_yifu%d.png", 1, 6),
             range("agt_tou%d.png", 1, 6),
             range("agt_xie%d.png", 1, 6),
             range("agt_bishou%d_txt.png", 1, 6),
             range("agt_dao%d_txt.png", 1, 6),
             range("agt_jian%d_txt.png", 1, 6),
             range("agt_yifu%d_txt.png", 1, 6),
             range("agt_tou%d_txt.png", 1, 6),
             range("agt_xie%d_txt.png", 1, 6),
             range("agt_sb%d.png", 1, 5),
             range("agt_sd%d.png", 1, 5),
             range("agt_sj%d.png", 1, 5),
             range("title_b%d.png", 1, 6),
             range("title_d%d.png", 1, 6),
             range("title_j%d.png", 1, 6),
             range("title_y%d.png", 1, 6),
             range("title_t%d.png", 1, 6),
             range("title_x%d.png", 1, 6),
             range("title_sb%d.png", 1, 5),
             range("title_sd%d.png", 1, 5),
             range("title_sj%d.png", 1, 5),
             range("equipment_change%d.png", 1, 6),
             {"agt_bishou0.png",
              "agt_dao0.png",
              "agt_jian0.png",
              "rw_frame.png",
              "rw_use1.png",
              "rw_use2.png",
              "rw_down1.png",
              "rw_down2.png",
              "rw_delete1.png",
              "rw_delete2.png",
              "rw_lock.png",
              "rw_n00.png",
              "rw_n01.png",
              "rw_n10.png",
              "rw_n11.png",
              "rw_n20.png",
              "rw_n21.png",
              "rw_bishou.png",
              "rw_dao.png",
              "rw_jian.png",
              "equipment_wuqi1.png",
              "equipment_wuqi2.png",
              "equipment_zhuangbei1.png",
              "equipment_zhuangbei2.png",
              "equipment_boxbg.png",
              "update_bg.png",
              "equipment_update.png",
              "equipment_updated.png",
              "equipment_use.png",
              "equipment_used.png",
              "jn_left_btn0.png",
              "jn_left_btn1.png",
              "jn_left_btn2.png",
              "jn_skill_bg.png",
              "jn_skill_bg2.png",
              "jn_skill_used_change.png",
              "jn_title.png",
              "jn_lock1.png",
              "jn_lock2.png",
              "shopwq1.png",
              "shopwq2.png",
              "shopfj1.png",
              "shopfj2.png",
              "shopjn1.png",
              "shopjn2.png",
              "shopqh1.png",
              "shopqh2.png",
              "shopbg3.png",
              "shop_at.png",
              "shop_buy.png",
              "shop_buy2.png",
              "shop_s_level.png",
              "shop_s_level2.png",
              "shop_tie.png",
              "shop_title.png",
              "shop_art_title.png",
              "shop_defense_title.png",
              "shop_tili_title.png",
              "shop_yao_title.png",
              "shop_relife_title.png",
              "shop_art_txt.png",
              "shop_defense_txt.png",
              "shop_tili_txt.png",
              "shop_yaoshui_txt.png",
              "dian.png"}})},
      {"upgrade effect", {"../skill/sjtx"}, range("sj%02d.png", 0, 12)},
      {"tower panels", kHubSheets,
       join({range("wushenT2_enemy%da.png", 1, 12),
             range("wushenT2_enemy%db.png", 1, 12),
             range("wushenT2_level%d.png", 1, 12),
             {"wushen_show.png", "wushen_show_txt.png", "wushen_txt.png", "wushen_icon3.png",
              "wushen_icon4.png", "wushen_icon_txt.png", "wushenT2_enemybg.png",
              "wushenT3_enemybg.png", "dian.png"}})},
      {"battle HUD, pause menu and buffs", kBattleSheets,
       join({{"herolife.png",    "level_ex.png",        "bossbg.png",          "bossicon.png",
              "ui_options.png",  "ui_art.png",          "ui_rocker.png",       "ui_changes.png",
              "ui_changes2.png", "change0.png",         "change1.png",         "change2.png",
              "game_yao.png",    "level_up1.png",       "shenghunbg.png",      "shenghun.png",
              "shenghuntxt.png", "stop_music1.png",     "stop_music2.png",     "stop_pool1.png",
              "stop_pool2.png",  "stop_vibration1.png", "stop_vibration2.png", "stop_on.png",
              "stop_off.png",    "stop_restart1.png",   "stop_restart2.png",   "stop_map1.png",
              "stop_map2.png",   "stop_continue1.png",  "stop_continue2.png",  "buff_bg.png",
              "buff_iconbg.png", "buff_btn0.png",       "buff_btn1.png",       "buff_btn2.png",
              "buff_buy1.png",   "buff_buy2.png",       "stop_settings.png"},
             range("buff_icon%d.png", 1, 3),
             range("buff_title%d.png", 1, 3),
             range("buff_icond%d.png", 1, 3),
             range("buff_vfx%d.png", 0, 3),
             range("vfx_sw%d.png", 0, 7),
             range("vfx_att%d.png", 0, 3),
             range("vfx_art%d.png", 0, 3)})},
      {"results, tasks and card flip", join({kBattleSheets, {"task_game_fanpai"}}),
       join({range("task2_t%d.png", 1, 6),
             range("task3_txt%d.png", 1, 6),
             {"over_win.png",     "over_lose.png",    "over_art.png",    "over_money.png",
              "over_map1.png",    "over_map2.png",    "over_next1.png",  "over_next2.png",
              "over_rest1.png",   "over_rest2.png",   "pai_title.png",   "pai_bg1.png",
              "pai_bg2.png",      "pai_wenhao.png",   "pai_jinbi.png",   "pai_ok.png",
              "wushen_icon4.png", "map_btn_back.png", "task1_hero.png",  "task1_title.png",
              "task1_txt.png",    "task1_jixu1.png",  "task1_jixu2.png", "task2_title.png",
              "task2_look1.png",  "task3_title.png",  "task_g.png",      "task3_get.png",
              "task3_end.png",    "task3_back.png"}})},
  };
}

// Compares names only: framesOf() reads the property lists, and the frame cache is not involved. A
// frame that some other screen's sheet happens to hold therefore cannot make up for one missing
// here.
TEST_F(ContentTest, EachScreensFramesSitInTheSheetsItLoads) {
  for (const Screen& s : screens()) {
    // Declared inside the loop so that each screen begins with nothing and is judged by its own
    // sheets alone.
    std::set<std::string> available;
    for (const auto& sheet : s.sheets) {
      // rfind with position 0 is a "starts with" test. "menu" becomes "ui_plist/menu.plist", while
      // "../skill/sjtx" loses its first three characters and becomes "skill/sjtx.plist".
      std::string plist =
          sheet.rfind("../", 0) == 0 ? sheet.substr(3) + ".plist" : "ui_plist/" + sheet + ".plist";
      std::set<std::string> frames = framesOf(plist);
      // Names the sheet itself as the cause; otherwise a missing sheet would show only as a row of
      // missing frames. The check is not fatal, so the remaining sheets and screens are still
      // looked at.
      EXPECT_FALSE(frames.empty()) << s.what << ": sheet " << plist << " is missing or empty";
      available.insert(frames.begin(), frames.end());
    }
    // Expectations and not assertions, so one run lists every missing frame of every screen.
    for (const auto& f : s.frames)
      EXPECT_TRUE(available.count(f)) << s.what << ": frame " << f << " is in none of its sheets";
  }
}

// Covers files asked for by their own path and not as frames of a sheet. Only their presence is
// checked here, not what is in them.
TEST_F(ContentTest, EveryNamedFileExists) {
  // Numbered files with gaps are split into several ranges: the kuang pictures are 02, 04 to 09,
  // and 11 to 12, so 03 and 10 are not asked for. A range such as 2 to 2 gives a single name but
  // keeps the zero padding of its neighbours.
  const std::vector<std::string> files =
      join({{"Util/logo.png",
             "Util/about.png",
             "Util/baoji.png",
             "Util/black.png",
             "Util/bosslife.png",
             "Util/btn_back1.png",
             "Util/btn_back2.png",
             "Util/btn_hit1.png",
             "Util/btn_hit2.png",
             "Util/btn_lianji.png",
             "Util/herolife1.png",
             "Util/herolife2.png",
             "Util/level_txt7.png",
             "Util/maohao.png",
             "Util/number_bai.png",
             "Util/number_cheng.png",
             "Util/number_hong.png",
             "Util/number_huang.png",
             "Util/number_lv.png",
             "Util/tuichu1.png",
             "Util/tuichu2.png",
             "Util/txt_fangyu.png",
             "Util/txt_gongji.png",
             "Util/txt_gouyu.png",
             "Util/txt_hp.png",
             "Util/txt_jinbi.png",
             "Util/txt_mofa.png",
             "Util/xhao.png",
             "Util/hero_one.png",
             "Util/hero_boss.png",
             "Util/hero_tanlanzhanshu.png",
             "Util/hero_tianshi.png",
             "Util/hero_jingling.png",
             "Util/hero_pingmin.png",
             "Util/hero_panguan.png",
             "Util/hero_juntuan.png",
             "Util/hero_nvzhu.png",
             "Util/hero_nvwang.png",
             "bg/bg01.jpg",
             "bg/bg11.jpg",
             "bg/bg21.jpg",
             "bg/bg31.jpg",
             "bg/bg41.jpg",
             "bg/bg51.jpg",
             "bg/bg02.png",
             "bg/bg12.png",
             "bg/bg32.png",
             "bg/bg52.png",
             "bg/bg66.jpg",
             "bg/ditu00.png",
             "bg/fristgame.jpg",
             "bg/loading_bg.png",
             "bg/loadingdian.png",
             "bg/map_bg1.jpg",
             "bg/map_bg2.jpg",
             "bg/menu_bg2.jpg",
             "bg/menu_enemy.png",
             "bg/menu_hero.png",
             "bg/hero_fig.png",
             "bg/menu_logo.png",
             "bg/shop_art_icon.png",
             "bg/shop_defense_icon.png",
             "bg/shop_tili_icon.png",
             "bg/shop_yao_icon.png",
             "bg/every_art_icon.png",
             "bg/every_defense_icon.png",
             "bg/every_life_icon.png",
             "bg/every_tili_icon.png",
             "bg/vfx_hurt.png",
             "bg/xuetiao00.png",
             "bg/xuetiao01.png",
             "skill/life.png",
             "teach/d_t_notused.png",
             "teach/rw_frame.png",
             "teach/teach_frame.png",
             "teach/teach_hero.png",
             "teach/teach_jian.png",
             "teach/teach_quan.png",
             "teach/teach_shop.png",
             "teach/teach_txt.png",
             "Xml/huoyan.plist",
             "Xml/data.json",
             "Xml/itemsdata.json",
             "Xml/juqing.json",
             "Xml/juesedonghua010.png",
             "Xml/juesedonghua010.plist",
             "Xml/juesedonghua01.ExportJson",
             "Xml/Boss_tx0010.png",
             "Xml/Boss_tx0010.plist",
             "Xml/Boss_tx001.ExportJson",
             "ui_plist/day.plist",
             "Font/banben.fnt"},
            range("Util/txt_level%d.png", 1, 5),
            range("Util/story_text%d.png", 1, 3),
            range("bg/story%d.png", 1, 4),
            range("bg/e_d_%d.png", 1, 5),
            range("bg/hero_fig_yifu%d.png", 1, 6),
            range("bg/hero_fig_tou%d.png", 1, 6),
            range("bg/hero_fig_xie%d.png", 1, 6),
            range("bg/kuang%02d.png", 2, 2),
            range("bg/kuang%02d.png", 4, 9),
            range("bg/kuang%02d.png", 11, 12),
            range("bg/xing%02d.png", 0, 2),
            range("bg/zi%02d.png", 0, 4),
            range("teach/teach_txt%d.png", 0, 4),
            range("skill/b%dskill.png", 1, 5),
            range("skill/d%dskill.png", 1, 5),
            range("skill/j%dskill.png", 1, 5),
            {"bg/loadingl.png", "bg/loadingo.png", "bg/loadinga.png", "bg/loadingd.png",
             "bg/loadingi.png", "bg/loadingn.png", "bg/loadingg.png"}});
  // Does not stop at the first miss, so one run gives the full list of absent files.
  for (const auto& f : files) EXPECT_TRUE(FileUtils::getInstance().isFileExist(f)) << f;
}

// Builds a real label for every line of dialogue and for its speaker's name, in the font belonging
// to the level, and then reads the counters to learn whether any character or font picture was
// lacking on the way.
TEST_F(ContentTest, FontsHoldTheGlyphsOfTheirLines) {
  auto text = FileUtils::getInstance().getStringFromFile("Xml/juqing.json");
  ASSERT_TRUE(text);
  Json::Value script;
  // The parser reads from a stream, so the text already loaded is wrapped in one.
  std::istringstream in(*text);
  Json::CharReaderBuilder b;
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(b, in, &script, &errors)) << errors;
  // Must hold before the loop: indexing past the end of a Json array that is not const adds null
  // entries, so a level missing from the end would pass as one without lines.
  ASSERT_EQ(script["levels"].size(), 36u);
  // Gives the chapter, 1 to 7, of a level index from the first level of each chapter. Level 10
  // reaches 3 and 9 but not 15, so it is in chapter 3 and uses Font/juqing3.fnt; level 0 gives 1
  // and level 35 gives 7.
  auto chapter = [](int level) {
    static const int first[] = {0, 3, 9, 15, 21, 27, 32};
    // Starting at 1 covers the first chapter, which is why the loop begins at the second entry and
    // never compares with first[0].
    int c = 1;
    // The last start that is reached wins, so the table has to stay in rising order.
    for (int i = 1; i < 7; ++i) c = level >= first[i] ? i + 1 : c;
    return c;
  };
  // The labels made in this loop are not kept; they stay in the autorelease pool until TearDown
  // drains it.
  for (int level = 0; level < 36; ++level) {
    for (const auto& line : script["levels"][level]) {
      std::string font = "Font/juqing" + std::to_string(chapter(level)) + ".fnt";
      engine::LabelBMFont* label = engine::LabelBMFont::create(line["text"].asString(), font);
      ASSERT_NE(label, nullptr) << font;
      // A label can be created and still have laid nothing out, which would leave the line blank
      // on screen.
      EXPECT_FALSE(label->glyphs().empty()) << font;
      // The speaker is an index into the script's own speakers list, and all speakers share one
      // name font whatever the chapter.
      int speaker = line["speaker"].asInt();
      engine::LabelBMFont* name = engine::LabelBMFont::create(
          script["speakers"][speaker]["name"].asString(), "Font/mingzi.fnt");
      ASSERT_NE(name, nullptr);
    }
  }
  // The checks in the loop look at one label as a whole; these totals speak for the single
  // characters and font pictures of all the lines together.
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Glyph), 0);
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Picture), 0);
}

// Movements are looked up by name, so a renamed or dropped one in the exported file is reported
// here by that name.
TEST_F(ContentTest, ArmaturesHoldEveryMovementTheGamePlays) {
  auto& mgr = engine::ArmatureDataManager::getInstance();
  ASSERT_TRUE(mgr.addArmatureFileInfo("Xml/juesedonghua010.png", "Xml/juesedonghua010.plist",
                                      "Xml/juesedonghua01.ExportJson"));
  // The lookup goes by the armature's name, not by a file name: the sheet files carry one more 0
  // at the end.
  auto hero = mgr.getArmatureData("juesedonghua01");
  ASSERT_TRUE(hero);
  // Three letters times eight endings make 24 names, each built as "r", letter, ending: "rbd00",
  // "rbp00" and so on up to "rjs02".
  for (const char* w : {"b", "t", "j"}) {
    for (const char* m : {"d00", "p00", "g00", "g01", "g02", "s00", "s01", "s02"}) {
      // The first part has to be made a std::string, as two plain character pointers cannot be
      // added.
      std::string name = std::string("r") + w + m;
      // A negative index means that the armature has no movement of that name.
      EXPECT_GE(hero->movementIndex(name), 0) << name;
    }
  }
  // Fatal, so that the element read on the next line exists.
  ASSERT_FALSE(hero->movements.empty());
  // Dropping the first two characters leaves the ending, so "rbd00", "rtd00" and "rjd00" are all
  // accepted: the order of the movements in the file matters, but not which of the three sets
  // comes first.
  EXPECT_EQ(hero->movements[0].name.substr(2), "d00") << "movement 0 is the idle pose";
  ASSERT_TRUE(mgr.addArmatureFileInfo("Xml/Boss_tx0010.png", "Xml/Boss_tx0010.plist",
                                      "Xml/Boss_tx001.ExportJson"));
  auto intro = mgr.getArmatureData("Boss_tx001");
  ASSERT_TRUE(intro);
  // No particular movement is asked for here, only that there is at least one.
  EXPECT_FALSE(intro->movements.empty());
}

// This is the file the sheet test passes over; here it goes through the particle loader.
TEST_F(ContentTest, TheMarkerFireLoads) {
  engine::ParticleSystem* fire = engine::ParticleSystem::create("Xml/huoyan.plist");
  ASSERT_NE(fire, nullptr);
  // An emitter that was created may still lack its picture, so the counter is asked as well.
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Picture), 0);
}

TEST_F(ContentTest, EverySoundDecodes) {
  // Bare names; the loop adds the folder and extension, so "btn" is read from Music/mp3/btn.mp3.
  const std::vector<std::string> sounds = {
      "menu",     "game1",    "game2",    "game3",    "skill_d1", "skill_buff", "skill_d3",
      "skill_d4", "skill_d5", "skill_t1", "skill_t3", "skill_t5", "skill_j1",   "skill_j3",
      "skill_j4", "skill_j5", "addlife",  "bishou",   "btn",      "buffed",     "buyed",
      "dao",      "ehurt",    "fanpai",   "hhurt",    "hurt1",    "hurt2",      "jian",
      "lose",     "pao",      "skill",    "update",   "war",      "win"};
  // The order matters: the audio subsystem comes up first, then the mixer opens, and only then can
  // sounds be loaded, because the mixer converts each one to the format it was opened with.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  for (const auto& s : sounds) {
    std::string name = "Music/mp3/" + s + ".mp3";
    auto data = FileUtils::getInstance().getFileData(name);
    ASSERT_TRUE(data) << name;
    // SDL_RWFromConstMem does not copy, so the file data has to live until the load returns, as it
    // does within this pass of the loop. The closing 1 tells the mixer to free the stream object
    // itself, whether or not the load succeeds.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
    EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    // The expectation above does not stop the test, so a failed load must be kept away from the
    // length check and the free.
    if (chunk) {
      // The length is in bytes of decoded sound. With the format asked for, 16 bits and two
      // channels, a sample pair takes 4 bytes, so 1000 bytes are 250 pairs, or about 11
      // milliseconds at 22050 Hz.
      EXPECT_GT(chunk->alen, 1000u) << name << " is nearly empty";
      Mix_FreeChunk(chunk);
    }
  }
  // Closed in the reverse order of opening, after every loaded chunk has been freed.
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Checks only that the tables in the generated tree parse and are complete in number; the rules
// for their fields are checked on the hand-written tables in AuthoredDataTest.
TEST_F(ContentTest, TablesHoldTheLevelsAndGoods) {
  struct Table {
    const char* name;
    // Unsigned like Json's size(), so the comparison below does not mix signs.
    unsigned count;
  };
  // The 51 goods are three classes of 6, 6 and 5 items for the three types: 18 + 18 + 15. A level
  // or an item added to the tables needs its count changed here too.
  for (Table t : {Table{"Xml/data.json", 36}, Table{"Xml/itemsdata.json", 51}}) {
    auto text = FileUtils::getInstance().getStringFromFile(t.name);
    ASSERT_TRUE(text) << t.name;
    Json::Value root;
    std::istringstream in(*text);
    Json::CharReaderBuilder b;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(b, in, &root, &errors)) << t.name << ": " << errors;
    EXPECT_EQ(root.size(), t.count) << t.name;
  }
}

}  // namespace
