// Recording a run and replaying it: the script's new lines, the options a recording sets, and
// the headless host recording the engine sandbox and checking its replay.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "host/DesktopHost.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/Record.h"
#include "host/Sandbox.h"
#include "host/Script.h"
#include "tests/support/Headless.h"
#include "tests/support/LogLines.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using host::ScriptEvent;
using K = ScriptEvent::Kind;

namespace {

// A fixed environment handed to parseOptions, so that the results do not depend on the machine
// running the tests.
const host::Environment kEnv{"", "/xdg", "/home/ann"};

// A file that cannot be opened gives an empty string, which then fails the check that reads it.
std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The stream is a temporary and closes at the end of the statement, so the text is in the file
// before the caller goes on.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// --- the format ---------------------------------------------------------------------------

TEST(RecordScript, ReadsTheHeaderEventsAndChecks) {
  // The digest line for frame 4 stands after events of frame 9: checks go to a list of their own
  // and need not follow the order of the events. The end digest is in capitals here and is
  // expected back in small letters.
  const std::string text =
      "# recorded\n"
      "seed 42\nsize 640x480\ndate 2024-02-29\nsave none\ntower 12\n"
      "3 key down j\n"
      "3 pad down dpad_left\n"
      "4 pad connect\n"
      "5 stick -0.5 1\n"
      "6 wheel -2\n"
      "7 cancel 1 10 20\n"
      "8 cancel\n"
      "9 pad disconnect\n"
      "9 key up j\n"
      "4 digest 00000000000000ff\n"
      "10 close\n"
      "end 10 0123456789ABCDEF\n";
  host::Script s;
  std::string error;
  ASSERT_TRUE(host::parseScript(text, s, error)) << error;
  EXPECT_EQ(s.header.seed, 42u);
  EXPECT_EQ(s.header.size, Size(640, 480));
  EXPECT_EQ(s.header.date, (host::ScriptDate{2024, 2, 29}));
  EXPECT_EQ(s.header.save, "none");
  EXPECT_EQ(s.header.tower, 12);
  const int j = static_cast<int>(Key::J), left = static_cast<int>(PadButton::DpadLeft);
  // The fields are the frame, the kind, the code of a key, button or finger, a point, the down
  // flag and the wheel's notches. A stick event carries its two axes in the point.
  const std::vector<ScriptEvent> expected = {{3, K::Key, j, {}, true},
                                             {3, K::Pad, left, {}, true},
                                             {4, K::PadConnect},
                                             {5, K::Stick, 0, {-0.5f, 1}},
                                             {6, K::Wheel, 0, {}, false, -2},
                                             {7, K::Cancel, 1, {10, 20}},
                                             {8, K::CancelAll},
                                             {9, K::PadDisconnect},
                                             {9, K::Key, j, {}, false},
                                             {10, K::Close}};
  EXPECT_EQ(s.events, expected);
  EXPECT_EQ(s.checkpoints, (std::vector<host::ScriptCheckpoint>{{4, 0xff}}));
  ASSERT_TRUE(s.end);
  EXPECT_EQ(*s.end, (host::ScriptEnd{10, "0123456789abcdef"}));

  // Written back, it reads the same.
  host::Script again;
  ASSERT_TRUE(host::parseScript(host::formatScript(s), again, error)) << error;
  // Compares the parsed scripts, not the texts: the comment line and the capitals of the end
  // digest are not kept.
  EXPECT_EQ(again, s);
}

TEST(RecordScript, NamesTheBadLine) {
  // Each script is paired with a part of the message it must give. The line number is included
  // where the fault is not on the first line or where the place matters. The two sizes with one
  // good side show that width and height are checked separately. The finger case fails because the
  // cancel at frame 2 has already lifted finger 0, so the up at frame 3 has no down before it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 back\nseed 3\n", "line 2: the seed line belongs before the first event"},
      {"seed 1\nseed 2\n", "line 2: a second seed line"},
      {"seed -1\n", "line 1: the seed must be"},
      {"size 10x10\n", "out of range"},
      {"size 320x10\n", "line 1: the size 320x10 is out of range"},
      {"size 10x240\n", "line 1: the size 10x240 is out of range"},
      {"date 2023-02-29\n", "line 1: the date must be a day written YYYY-MM-DD"},
      {"date 1900-02-29\n", "line 1: the date must be a day written YYYY-MM-DD"},
      {"date 2024-1-5\n", "YYYY-MM-DD"},
      {"save xyz\n", "the save digest must be hex digits or none"},
      {"1 key down f13\n", "no key is called 'f13'"},
      {"1 key press j\n", "a key needs down|up <name>"},
      {"1 pad down turbo\n", "no pad button is called 'turbo'"},
      {"1 pad plug\n", "a pad needs"},
      {"1 stick 0 1.5\n", "the stick's x and y must be numbers from -1 to 1"},
      {"1 stick 1.5 0\n", "the stick's x and y must be numbers from -1 to 1"},
      {"1 stick 0\n", "a stick needs <x> <y>"},
      {"1 wheel inf\n", "the wheel's notches must be a number"},
      {"1 digest 12345678901234567\n", "a digest needs up to 16 hex digits"},
      {"1 digest 1\n1 digest 2\n", "line 2: a second digest for frame 1"},
      {"end 5 none\n1 back\n", "line 2: nothing may follow the end line"},
      {"9 back\nend 5 none\n", "line 1: the event comes after the end"},
      {"5 digest 1\nend 5 none\n", "line 1: the digest comes after the last frame"},
      {"1 down 0 1 2\n2 cancel\n3 up 0 1 2\n", "line 3: finger 0 goes up without"},
      {"bogus 1\n", "line 1: the frame must be"},
      {"level 37\n", "line 1: the level must be 1 to 36"},
      {"level 0\n", "line 1: the level must be 1 to 36"},
      {"tower 0\n", "line 1: the floor must be 1 to 12"},
      {"level 2\ntower 1\n", "line 2: a run goes straight to one level or one floor"},
  };
  for (const auto& [text, reason] : cases) {
    host::Script s;
    std::string error;
    EXPECT_FALSE(host::parseScript(text, s, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
  }
  // Leap days: 1900 above had none, though it divides by four; 2000 and 2024 have one.
  for (const host::ScriptDate day : {host::ScriptDate{2000, 2, 29}, host::ScriptDate{2024, 2, 29}}) {
    host::Script s;
    std::string error;
    // Goes through formatDate, so the written form of the day is checked along with the leap year
    // rule.
    EXPECT_TRUE(host::parseScript("date " + host::formatDate(day) + "\n", s, error)) << error;
    EXPECT_EQ(s.header.date, day) << host::formatDate(day);
  }
}

// Numbers in a script are read and written by our own code on every build (the web build's C++
// library has no floating-point to_chars or from_chars), as the standard functions would.
TEST(RecordScript, FloatsReadAsFromCharsAndWriteShortestAsToChars) {
  using host::NumberRead;
  // The results tell text that is no number from a number a float cannot hold, such as 1e99.
  // Leading blanks and a plus sign are refused, as from_chars does. Reading inf succeeds here; it
  // is the wheel line that turns it down in the script.
  const std::vector<std::pair<std::string, NumberRead>> reads = {
      {"1.5", NumberRead::Ok},        {"-0.25", NumberRead::Ok},   {"3", NumberRead::Ok},
      {".5", NumberRead::Ok},         {"1e3", NumberRead::Ok},     {"inf", NumberRead::Ok},
      {"", NumberRead::NotANumber},   {" 1", NumberRead::NotANumber},
      {"+1", NumberRead::NotANumber}, {"0x10", NumberRead::NotANumber},
      {"1.5x", NumberRead::NotANumber}, {"-", NumberRead::NotANumber},
      {"1 ", NumberRead::NotANumber}, {"1e99", NumberRead::OutOfRange},
  };
  for (const auto& [text, want] : reads) {
    float v = 0;
    EXPECT_EQ(host::readNumber(text, v), want) << "'" << text << "'";
  }
  for (const float v : {0.0f, -0.0f, 1.5f, 100.0f, 568.5f, 0.1f, 1.0f / 3.0f, 123456.789f, 1e-7f,
                        0.001f, 3e38f, -2.75e-3f, 1e5f}) {
    char want[64];
    // Without a format or precision, to_chars gives the shortest text that reads back to the same
    // float. It writes no closing zero, so the text ends at the returned pointer.
    auto [end, ec] = std::to_chars(want, want + sizeof want, v);
    std::string written;
    host::appendFloat(written, v);
    float back = 0;
    ASSERT_EQ(host::readNumber(written, back), NumberRead::Ok) << written;
    // Equality does not tell -0 from 0; the sign is covered by the comparison of the texts below.
    EXPECT_EQ(back, v) << written;
    // As to_chars writes it; the plain form of a big number may keep digits to_chars rounds.
    if (std::abs(v) < 1e7f) {
      // Of the values listed, only 3e38 is too large for this check; it is still read back above.
      EXPECT_EQ(written, std::string(want, end));
    }
  }
}

// --- the options a recording brings -------------------------------------------------------

TEST(RecordOptions, TheScriptsHeaderSetsTheRunAndTheCommandLineMayOnlyAgree) {
  TempDir dir;
  const std::string script = dir.file("run.txt");
  // Holds a value for each header setting compared below, and an end line, which gives the number
  // of frames when the command line does not.
  writeText(script, "seed 9\nsize 320x240\ndate 2025-12-31\nsave none\n5 back\nend 30 none\n");
  const std::string battle = dir.file("battle.txt");
  writeText(battle, "level 2\nend 9 none\n");
  host::ParseResult r = host::parseOptions({"--headless", "--script", script}, kEnv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.seed, 9u);
  EXPECT_EQ(r.options.size, Size(320, 240));
  EXPECT_EQ(r.options.date, (host::ScriptDate{2025, 12, 31}));
  EXPECT_EQ(r.options.frames, 30u) << "a recording replays to its end";
  // Repeating the recorded seed and size is allowed. The frame count is different: 10 replaces the
  // recorded 30, since playing only the beginning does not contradict the recording.
  r = host::parseOptions(
      {"--headless", "--frames", "10", "--seed", "9", "--size", "320x240", "--script", script},
      kEnv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.frames, 10u);
  r = host::parseOptions({"--headless", "--script", battle}, kEnv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.level, 2) << "a recording made on a battle replays on it";

  // Options stand both before and after --script, so a disagreement must be found whichever is
  // read first. The last entry shows that a floor on the command line also clashes with a level in
  // the script, although the two are different options.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--seed", "8", "--script", script},
       "--seed 8 disagrees with the script " + script + ", recorded with seed 9"},
      {{"--script", script, "--size", "1136x800"},
       "--size 1136x800 disagrees with the script " + script + ", recorded at 320x240"},
      {{"--date", "2026-01-01", "--script", script},
       "--date 2026-01-01 disagrees with the script " + script + ", recorded on 2025-12-31"},
      {{"--record", dir.file("no/such/folder/rec.txt")}, "--record: cannot write"},
      {{"--record", dir.path()}, "is a folder"},
      {{"--record", script, "--script", script}, "--record would overwrite the --script"},
      {{"--digest-every", "0"}, "--digest-every wants a number of frames >= 1"},
      {{"--date", "2025-13-01"}, "--date: the date must be"},
      {{"--level", "3", "--script", battle},
       "--level 3 disagrees with the script " + battle + ", recorded with --level 2"},
      {{"--tower", "3", "--script", battle}, "--level and --tower each start a battle: the script"},
  };
  for (const auto& [args, reason] : bad) {
    SCOPED_TRACE(::testing::PrintToString(args));
    r = host::parseOptions(args, kEnv);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
  }
  // The script was also named as the recording in one of the refused cases. Opening it for writing
  // before that check would have emptied it.
  EXPECT_EQ(readText(script).substr(0, 6), "seed 9") << "a refused --record leaves the file alone";
}

// --- recording and replaying the sandbox --------------------------------------------------

class RecordRunTest : public ::testing::Test {
 protected:
  // The writable folder is a new temporary one, so a run starts without a save and its recording
  // says save none. A test that wants a save writes save.json there.
  void SetUp() override {
    setLogLevel(LogLevel::Off);
    resetMissingCounts();
    FileUtils::getInstance().setWritablePath(dir.path());
  }
  void TearDown() override { resetMissingCounts(); }

  // The settings of a run to be recorded. Seed and date are fixed, so that the header has known
  // values to check and two runs can agree.
  host::Options options(const std::string& script, unsigned long long frames) {
    host::Options o;
    o.headless = true;
    o.renderer = host::RendererKind::Null;
    o.size = {320, 240};
    o.seed = 5;
    o.date = host::ScriptDate{2024, 5, 1};
    o.frames = frames;
    std::string error;
    // An expect, because the asserting form returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(host::parseScript(script, o.script, error)) << error;
    return o;
  }

  // Replays a recording as the binary would: its header and end apply, and `--frames` when
  // given. `err` gets what the run wrote to stderr and the log's warnings.
  int replay(const std::string& text, std::string& err,
             std::optional<unsigned long long> frames = std::nullopt) {
    // Size and length are taken from the text, so it must have a size line, and an end line unless
    // frames is given. The rest of the header travels inside o.script.
    host::Options o;
    o.headless = true;
    o.renderer = host::RendererKind::Null;
    std::string error;
    EXPECT_TRUE(host::parseScript(text, o.script, error)) << error;
    o.size = *o.script.header.size;
    o.frames = frames ? *frames : o.script.end->frames;
    host::SandboxDelegate sandbox;
    std::ostringstream out;
    LogLines log;
    ::testing::internal::CaptureStderr();
    // Each replay gets a fresh delegate, so nothing of the recorded run's scene carries over.
    int code = host::runHeadless(o, sandbox, out);
    // Assigns and then appends, so err holds only this run's output even when the caller uses the
    // same string again.
    err = ::testing::internal::GetCapturedStderr();
    for (const std::string& line : log.lines) err += line + "\n";
    return code;
  }

  TempDir dir;
};

// A drag with a tap, keys, the pad and the wheel, and the window going away with a finger down.
const char* const kInput =
    "2 down 0 100 100\n"
    "4 move 0 120 110\n"
    "4 key down j\n"
    "6 up 0 130 120\n"
    "8 pad connect\n"
    "8 stick 0.25 -1\n"
    "9 pad down a\n"
    "10 pad up a\n"
    "11 wheel 1.5\n"
    "12 down 1 200 100\n"
    "14 move 1 210 100\n"
    "15 key up j\n"
    "20 background\n"
    "22 foreground\n";

TEST_F(RecordRunTest, ARecordingHoldsEveryEventWithItsFrameAndReplaysExactly) {
  host::Options o = options(kInput, 40);
  o.recordPath = dir.file("run.txt");
  // Frames count from 0, so a digest after every tenth frame falls on 9, 19, 29 and 39 in a run of
  // 40.
  o.digestEvery = 10;
  host::SandboxDelegate sandbox;
  std::ostringstream out;
  ASSERT_EQ(host::runHeadless(o, sandbox, out), host::kExitOk);

  const std::string recording = readText(o.recordPath);
  host::Script s;
  std::string error;
  ASSERT_TRUE(host::parseScript(recording, s, error)) << error << "\n" << recording;
  EXPECT_EQ(s.header.seed, 5u);
  EXPECT_EQ(s.header.size, Size(320, 240));
  EXPECT_EQ(s.header.date, (host::ScriptDate{2024, 5, 1}));
  EXPECT_EQ(s.header.save, "none");
  // What was played from the script must come out again, event for event and on the same frames,
  // including the background and foreground lines.
  EXPECT_EQ(s.events, o.script.events) << recording;
  std::vector<unsigned long long> checked;
  for (const auto& c : s.checkpoints) checked.push_back(c.frame);
  EXPECT_EQ(checked, (std::vector<unsigned long long>{9, 19, 29, 39}));
  ASSERT_TRUE(s.end);
  EXPECT_EQ(s.end->frames, 40u);

  std::string err;
  EXPECT_EQ(replay(recording, err), host::kExitOk) << err;
  // Looks at the text as well as the exit code, so that a divergence that is only reported fails
  // the test too.
  EXPECT_EQ(err.find("diverged"), std::string::npos) << err;
}

TEST_F(RecordRunTest, AChangedInputIsReportedAtTheFrameItChangesTheScene) {
  host::Options o = options(kInput, 30);
  o.recordPath = dir.file("run.txt");
  // A digest for each frame lets the replay name the very frame where the scenes part. With one in
  // ten, a change on frame 14 would not be noticed before frame 19.
  o.digestEvery = 1;
  host::SandboxDelegate sandbox;
  std::ostringstream out;
  ASSERT_EQ(host::runHeadless(o, sandbox, out), host::kExitOk);
  const std::string recording = readText(o.recordPath);

  // The second finger's drag goes elsewhere: the marker that follows it is off on frame 14.
  std::string changed = recording;
  const size_t at = changed.find("14 move 1 210 100");
  ASSERT_NE(at, std::string::npos) << recording;
  // Old and new line are both 17 characters long, so only the x of the drag changes and the rest
  // of the recording stays as it was.
  changed.replace(at, 17, "14 move 1 250 100");
  std::string err;
  EXPECT_EQ(replay(changed, err), host::kExitDiverged);
  EXPECT_NE(err.find("replay diverged at frame 14 "), std::string::npos) << err;

  // A start save that differs is warned about; the sandbox does not read it, so the run agrees.
  writeText(dir.file("save.json"), "{}\n");
  // The frame digests still agree, since the scene does not depend on the save. The run differs
  // only at its end, where the recording says none and the replay now finds a file.
  EXPECT_EQ(replay(recording, err), host::kExitDiverged) << "the final save differs too";
  EXPECT_NE(err.find("the start save is not the one recorded"), std::string::npos) << err;
  EXPECT_NE(err.find("replay diverged at frame 30: the final save differs"), std::string::npos)
      << err;
}

TEST_F(RecordRunTest, AWindowClosedWithAFingerDownReplaysToTheSameLastFrame) {
  // The window goes away with the finger held, then closes: the marker that followed the finger
  // is gone in the recording's last digest, taken after the close.
  host::Options o = options("2 down 0 100 100\n4 move 0 150 150\n30 cancel\n30 close\n", 100);
  // The run is allowed 100 frames, but the close at frame 30 ends it, so frames 0 to 29 are
  // played.
  o.recordPath = dir.file("run.txt");
  o.digestEvery = 10;
  host::SandboxDelegate sandbox;
  std::ostringstream out;
  ASSERT_EQ(host::runHeadless(o, sandbox, out), host::kExitOk);
  const std::string recording = readText(o.recordPath);
  // Frame 29 is both a tenth frame and the last one played, so its digest shows the scene after
  // the cancel and the close.
  EXPECT_NE(recording.find("\n29 digest "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nend 30 none\n"), std::string::npos) << recording;
  std::string err;
  EXPECT_EQ(replay(recording, err), host::kExitOk) << err;
  EXPECT_EQ(err.find("were not played"), std::string::npos) << "the close is played too: " << err;

  // A host that does not tell the game of the close leaves only the cancel after the last
  // frame: the replay plays it before the last digest too.
  std::string noClose = recording;
  // Takes out the nine characters of the line with its line break. The cancel at frame 30 stays,
  // though the end line says that only 30 frames ran.
  noClose.erase(noClose.find("30 close\n"), 9);
  EXPECT_EQ(replay(noClose, err), host::kExitOk) << err;
  EXPECT_EQ(err.find("were not played"), std::string::npos) << err;
}

TEST_F(RecordRunTest, AReplayThatClosesEarlyDivergesAndOneCutShortByFramesDoesNot) {
  host::Options o = options(kInput, 40);
  o.recordPath = dir.file("run.txt");
  o.digestEvery = 10;
  host::SandboxDelegate sandbox;
  std::ostringstream out;
  ASSERT_EQ(host::runHeadless(o, sandbox, out), host::kExitOk);
  // The close goes in just before the end line and so after the foreground event of frame 22. It
  // stands out of frame order in the text and must still be played at frame 21.
  std::string closed = readText(o.recordPath);
  // The window closed once frame 20 had run: its close comes at the start of frame 21.
  closed.insert(closed.find("\nend "), "\n21 close");

  std::string err;
  EXPECT_EQ(replay(closed, err), host::kExitDiverged);
  // Frames 0 to 20 ran, which makes 21, against the 40 of the end line. The digests of frames 9
  // and 19 still agree, so the length is the first difference.
  EXPECT_NE(err.find("replay diverged at frame 21 (the recording ran 40 frames, the replay 21)"),
            std::string::npos)
      << err;

  // Told to stop at frame 20, it never reaches the close: a shorter run, not a different one.
  EXPECT_EQ(replay(closed, err, 20), host::kExitOk) << err;
  // A shortened replay is still announced, so nobody takes it for a check of the whole recording.
  EXPECT_NE(err.find("replay: stopped at frame 20 of 40 recorded"), std::string::npos) << err;
  EXPECT_EQ(err.find("diverged"), std::string::npos) << err;
}

TEST_F(RecordRunTest, TheRecordingIsOnDiskAsItGoes) {
  // Drives the recorder by hand, without a host: open the file, start, name the frame, let input
  // arrive, finish.
  host::Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(dir.file("live.txt"), error)) << error;
  host::SandboxDelegate sandbox;
  recorder.start({}, sandbox);
  // Sets the frame number that the events after it are written with.
  recorder.beginFrame(3);
  // The recorder is not told of the key directly; it hears of it through the Director.
  Director::getInstance()->queueKey(Key::Space, true);
  // Nothing finished: a crash now would still leave the event in the file.
  EXPECT_NE(readText(dir.file("live.txt")).find("3 key down space\n"), std::string::npos);
  recorder.finish(4);
  // The writable folder has no save, so the end line carries none in place of a digest.
  EXPECT_NE(readText(dir.file("live.txt")).find("end 4 none\n"), std::string::npos);
  // No host runs here to take the Director down, so the test does it and leaves no state for the
  // next one.
  Director::destroyInstance();
}

TEST_F(RecordRunTest, ARecordingThatCannotBeWrittenEndsTheRunAsAFailure) {
  // A full disk from the first line: the run does not start.
  host::Options o = options(kInput, 40);
  // A Linux device on which each write fails as on a full disk.
  o.recordPath = "/dev/full";
  {
    host::SandboxDelegate sandbox;
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(host::runHeadless(o, sandbox, out), host::kExitFailure);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the recording /dev/full could not be written (No space left on device)"),
              std::string::npos)
        << err;
  }

  // The disk fills up during the run (a limit on the file's size stands in for it, in a child
  // process): the run ends there, failed, and says so.
  o.recordPath = dir.file("run.txt");
  o.digestEvery = 1;
  // Room for the first lines but not for the whole run: 40 digest lines of at least 11 bytes each
  // come to more than 300, so the limit is met while frames are being played.
  constexpr rlim_t kRoom = 300;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // The size limit and the ignored signal hold for a whole process. Set in a child, they do not
  // touch the other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Sends the child's error output into the pipe, where the parent can read the message after
    // the child has ended.
    dup2(pipeEnds[1], STDERR_FILENO);
    const rlimit room{kRoom, kRoom};
    setrlimit(RLIMIT_FSIZE, &room);
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    host::SandboxDelegate sandbox;
    std::ostringstream out;
    const int code = host::runHeadless(o, sandbox, out);
    // _exit does not flush the C streams, so this is done first. It is used in place of exit so
    // that the child does not run the test program's own exit work a second time.
    std::fflush(stderr);
    _exit(code);
  }
  // As long as the parent holds the writing end open, the read loop below would not see the end of
  // the data and would wait forever.
  close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string err;
  char buffer[4096];
  // Reads until the pipe is at its end, which read reports as 0; an error gives -1 and ends the
  // loop too.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
  close(pipeEnds[0]);
  // The exit code means something only if the child ended by itself. A child killed by the size
  // signal stops the test here.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), host::kExitFailure) << err;
  EXPECT_NE(err.find("the recording " + o.recordPath + " could not be written (File too large)"),
            std::string::npos)
      << err;
  const std::string recording = readText(o.recordPath);
  EXPECT_LE(recording.size(), kRoom);
  // A recording that was broken off must not have an end line, or it would look like a complete
  // one.
  EXPECT_EQ(recording.find("\nend "), std::string::npos) << recording;
}

// --- the desktop's clock ------------------------------------------------------------------

// What clock the game finds when it launches.
class ClockSeen : public ApplicationDelegate {
 public:
  // The clock is read during launch because the host must have chosen it by then: what the game
  // loads at launch already depends on it. An empty scene is enough for the host to step frames.
  bool applicationDidFinishLaunching() override {
    manual = Director::getInstance()->clock().isManual();
    Director::getInstance()->runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  bool manual = false;
};

TEST(RecordDesktop, ARecordingWindowStepsTheGameInFixedFramesPacedByRealTime) {
  host::FixedStepClock fixed;
  EXPECT_TRUE(fixed.isManual()) << "loads are waited for where headless runs wait";
  // The first call only gives the clock its starting point; the time is taken around the second.
  fixed.nextFrame(1.0 / 60);
  const auto before = std::chrono::steady_clock::now();
  // The step returned is exactly a sixtieth, however long the wait really was, so a replay can
  // repeat it.
  EXPECT_EQ(fixed.nextFrame(1.0 / 60), 1.0 / 60);
  // A frame lasts about 16.7 ms; the bound of 15 leaves room for timer granularity. There is no
  // upper bound, since a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(15)) << "paced";

  // Skips only from here on; the clock checks above need no window and run everywhere.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  setLogLevel(LogLevel::Off);
  TempDir dir;
  FileUtils::getInstance().setWritablePath(dir.path());
#if defined(__SANITIZE_ADDRESS__)
  // Allocations made from here until __lsan_enable are left out of the leak report. The skip above
  // returns before this line, so the two calls stay paired.
  __lsan_disable();  // SDL's display libraries keep allocations past SDL_Quit
#endif
  host::Options o;
  o.size = {320, 240};
  // A small fixed count lets each window close by itself.
  o.frames = 3;
  ClockSeen plain;
  EXPECT_EQ(host::runDesktop(o, plain), host::kExitOk);
  // The second run uses the same options plus this path, so a difference in the clock can come
  // only from the recording.
  o.recordPath = dir.file("run.txt");
  ClockSeen recording;
  EXPECT_EQ(host::runDesktop(o, recording), host::kExitOk);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  EXPECT_FALSE(plain.manual) << "played, the desktop follows real time";
  EXPECT_TRUE(recording.manual);
}

}  // namespace
