#include "data/Data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Audio.h"

namespace {

constexpr double kDesignWidth = 1136;
constexpr double kDesignHeight = 800;
// Tag of the screen shake on the running scene.
constexpr int kShakeTag = 0x5AE4;

Data* g_instance = nullptr;
std::function<CalendarDate()> g_calendar;

CalendarDate localDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Days since 1970-01-01 in the proleptic Gregorian calendar. Months outside 1..12 roll into
// neighbouring years and days count on linearly, so a damaged stored date still compares sanely.
long long dayNumber(const CalendarDate& date) {
  long long y = date.year;
  long long m = date.month - 1;
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

Data* Data::sharedData() {
  if (g_instance == nullptr) g_instance = new Data();
  return g_instance;
}

void Data::resetForTests() {
  if (g_instance != nullptr) g_instance->release();
  g_instance = nullptr;
  g_calendar = nullptr;
}

void Data::setCalendar(std::function<CalendarDate()> calendar) { g_calendar = std::move(calendar); }

Data::Data() {
  clearOnlyId();
  scaleBase = 1.0f;
  engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!(frame.width > 0 && frame.height > 0)) {
    ENGINE_WARN("frame size %fx%f is unusable; laying out for %gx%g", frame.width, frame.height,
                kDesignWidth, kDesignHeight);
    frame = engine::Size(static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight));
  }
  const double rx = frame.width / kDesignWidth;
  const double ry = frame.height / kDesignHeight;
  scaleMax = static_cast<float>(std::max(rx, ry) * scaleBase);
  scaleMin = static_cast<float>(std::min(rx, ry) * scaleBase);
  scale = (scaleMax + scaleMin) * 0.5f;
  offsetX = static_cast<float>((frame.width - scaleMax * kDesignWidth) * 0.5);
  offsetY = static_cast<float>((frame.height - scaleMax * kDesignHeight) * 0.5);
  if (std::fabs(offsetX) < 0.01f) offsetX = 0;
  if (std::fabs(offsetY) < 0.01f) offsetY = 0;
  visibleWidth = frame.width;
  visibleHeight = frame.height;
  ENGINE_LOG("GLW=%f,GLH=%f,SW=%f,SH=%f", frame.width, frame.height, kDesignWidth, kDesignHeight);
  ENGINE_LOG("scale=%f,scale=%f,scale=%f,x=%f,y=%f", scaleMax, scaleMin, scale, offsetX, offsetY);
}

void Data::releaseCache(int) {}

void Data::toPlayMusic(const char* path, bool isBackground) {
  if (path == nullptr) return;
  engine::Audio& audio = engine::Audio::getInstance();
  if (isBackground) {
    if (!isMusic) return;
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(path, true);
  } else if (isPool) {
    audio.playEffect(path);
  }
}

void Data::setMusic(bool on) {
  isMusic = on;
  engine::Audio::getInstance().setBackgroundMusicVolume(on ? 10.0f : 0.0f);
}

void Data::setPool(bool on) {
  isPool = on;
  engine::Audio::getInstance().setEffectsVolume(on ? 10.0f : 0.0f);
}

int Data::getRand() { return static_cast<int>(engine::random32().next()); }

engine::Rect Data::getRect(engine::Rect a, engine::Rect b) {
  return {a.origin.x + b.origin.x, a.origin.y + b.origin.y, a.size.width + b.size.width,
          a.size.height + b.size.height};
}

void Data::toVibration() {
  static constexpr int kAmplitudes[] = {2, 3, 5, 7, 11};
  static constexpr double kShakeSeconds = 0.3;  // the five steps below
  const int r = getRand();  // drawn even with the shake off, so the random sequence is the same
  if (!isVibration) return;
  engine::Node* screen = engine::Director::getInstance()->getRunningScene();
  if (screen == nullptr) return;
  // |r| in 64 bits: the 32-bit absolute value of INT_MIN does not exist.
  const float a = static_cast<float>(kAmplitudes[std::llabs(static_cast<long long>(r)) % 5]);
  // A shake that starts over another would capture the displaced position as its rest and
  // leave the screen off by up to 22 pixels, so the running one ends back at its rest first.
  if (engine::Action* running = screen->getActionByTag(kShakeTag)) {
    screen->stopAction(running);
    screen->setPosition(shakeRest_);
    screen->setScale(1.0f);
  } else {
    shakeRest_ = screen->getPosition();
  }
  engine::Action* shake = engine::Sequence::create({
      engine::ScaleTo::create(0.05f, 1.02f),
      engine::MoveBy::create(0.05f, engine::Point(0, a * scale)),
      engine::MoveBy::create(0.1f, engine::Point(0, -2 * a * scale)),
      engine::MoveBy::create(0.05f, engine::Point(0, a * scale)),
      engine::ScaleTo::create(0.05f, 1.0f),
  });
  shake->setTag(kShakeTag);
  screen->runAction(shake);
  // The pad shakes with the screen, as hard as the screen moves and as long.
  engine::Director::getInstance()->rumble(a / kAmplitudes[4], kShakeSeconds);
}

bool Data::isTime() {
  const CalendarDate today = g_calendar ? g_calendar() : localDate();
  const long long now = dayNumber(today);
  const long long last = dayNumber({day_year, day_mon, day_day});
  // Only a later date is a new day: a clock set back must not hand out the reward again.
  if (now <= last) return false;
  if (now - last == 1) {
    ++day_count;
    if (day_count > 5) {
      day_count = 1;
      day_index = 0;
    }
  } else {
    day_count = 1;
    day_index = 0;
  }
  day_year = today.year;
  day_mon = today.month;
  day_day = today.day;
  isTask = true;
  ach_enemycount = 0;
  return true;
}
