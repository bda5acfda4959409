#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "tests/support/Headless.h"
#include "tests/support/LogLines.h"

namespace {

using engine::KeyValueStore;

// The stream closes when the function returns, so the bytes are in the file before a caller opens
// a store on it. Binary mode keeps them exact. A failed open or write is not reported.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// An unreadable file gives nullopt, which compares unequal to an empty string. The checks on
// damaged files rely on this: for the empty case, a deleted file must not pass as an untouched
// one.
std::optional<std::string> readFile(const std::string& path) {
  auto data = engine::readWholeFile(path);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::setLogLevel(engine::LogLevel::Off); }
  void TearDown() override {
    KeyValueStore::setFlushHook(nullptr);
    KeyValueStore::setDurable(true);
  }
  std::string path() const { return dir.file("save.json"); }
  TempDir dir;
};

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypesThroughTheFile) {
  {
    KeyValueStore store(path());
    // The lowest int, spelled as a subtraction because 2147483648 does not fit an int and the
    // minus sign is not part of the literal.
    store.setIntegerForKey("int", -2147483647 - 1);
    store.setBoolForKey("bool", true);
    store.setFloatForKey("float", 0.3f);
    // The smallest normal float, about 1.2e-38: written with a fixed number of decimals it would
    // come back as 0.
    store.setFloatForKey("tiny", FLT_MIN);
    store.setDoubleForKey("double", 0.1);
    store.setStringForKey("text", "深渊领主彼列");
    ASSERT_TRUE(store.flush());
  }
  KeyValueStore loaded(path());
  EXPECT_EQ(loaded.getIntegerForKey("int"), -2147483647 - 1);
  EXPECT_TRUE(loaded.getBoolForKey("bool"));
  // Compared exactly on purpose: the file must carry enough digits to give back the same bits.
  EXPECT_EQ(loaded.getFloatForKey("float"), 0.3f);
  EXPECT_EQ(loaded.getFloatForKey("tiny"), FLT_MIN);
  EXPECT_EQ(loaded.getDoubleForKey("double"), 0.1);
  EXPECT_EQ(loaded.getStringForKey("text"), "深渊领主彼列");

  // The file itself holds JSON types, not strings.
  Json::Value root;
  // Parsed with JsonCpp directly, since the store's own getters could hide a value saved under the
  // wrong type.
  std::ifstream in(path());
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
  EXPECT_EQ(root["int"].type(), Json::intValue);
  EXPECT_EQ(root["bool"].type(), Json::booleanValue);
  EXPECT_EQ(root["float"].type(), Json::realValue);
  EXPECT_EQ(root["text"].type(), Json::stringValue);
}

TEST_F(KeyValueStoreTest, AKeyOfAnotherTypeGivesTheDefault) {
  writeFile(path(), R"({"real": 2.5, "whole": 2.0, "big": 3000000000, "one": 1, "yes": true,
                        "word": "x", "three": 3})");
  KeyValueStore store(path());
  struct Case {
    const char* what;
    bool matches;
  };
  // The lookups run while this array is built; the loop below only reports them. Each mismatch
  // case has a default that differs from what a conversion would give: the key holding 1 would
  // turn into true, so its default is false. JsonCpp's isInt() accepts 2.0, so the "whole" case
  // needs a check on the stored type.
  const Case cases[] = {
      {"int key holding a real", store.getIntegerForKey("real", -1) == -1},
      {"int key holding 2.0", store.getIntegerForKey("whole", -1) == -1},
      {"int key beyond 32 bits", store.getIntegerForKey("big", -1) == -1},
      {"int key holding a bool", store.getIntegerForKey("yes", -1) == -1},
      {"bool key holding 1", store.getBoolForKey("one", false) == false},
      {"string key holding a number", store.getStringForKey("three", "d") == "d"},
      {"float key holding a string", store.getFloatForKey("word", 7.5f) == 7.5f},
      {"missing key", store.getIntegerForKey("absent", 9) == 9},
      // Integers widen exactly, so a hand-edited whole number still reads as a float.
      {"float key holding an int", store.getFloatForKey("three", 0) == 3.0f},
      {"int key holding an int", store.getIntegerForKey("three", 0) == 3},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.matches) << c.what;
}

TEST_F(KeyValueStoreTest, TheBackupIsThePreviousGoodSave) {
  KeyValueStore store(path());
  store.setIntegerForKey("gen", 1);
  ASSERT_TRUE(store.flush());
  // The first flush finds no earlier save, so there is nothing to back up.
  EXPECT_FALSE(std::filesystem::exists(store.backupPath()));
  store.setIntegerForKey("gen", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen"), 2);
  // The second flush kept the file holding 1 as the backup before 2 took its place.
  EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 1);
  EXPECT_FALSE(std::filesystem::exists(store.tempPath()));
}

// The store knows the file it wrote last without reading it again; a file that changed on disk
// since (rewritten in place, or replaced) is read again, so damage never becomes the backup.
TEST_F(KeyValueStoreTest, ASaveDamagedOnDiskBetweenTwoFlushesIsKeptAsideNotBackedUp) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"rewritten in place", [](const std::string& file) { writeFile(file, "{\"gen\": 2, \"x"); }},
      {"replaced", [](const std::string& file) {
         writeFile(file + ".new", "[]");
         std::filesystem::rename(file + ".new", file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"save.json", "save.json.bak", "save.json.damaged"}) {
      std::filesystem::remove(dir.file(name));
    }
    KeyValueStore store(path());
    store.setIntegerForKey("gen", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("gen", 2);
    ASSERT_TRUE(store.flush());
    const std::string damaged = [&] {
      c.damage(path());
      return *readFile(path());
    }();
    store.setIntegerForKey("gen", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen"), 3);
    EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 1);
    EXPECT_EQ(readFile(store.damagedPath()), damaged);
    // The good save after it is backed up again.
    store.setIntegerForKey("gen", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 3);
  }
}

TEST_F(KeyValueStoreTest, DamagedFilesLoadWithoutACrashAndStayUntilAGoodSave) {
  const std::string damaged[] = {
      "",                          // empty
      "{\"gen\": 1, \"x\":",       // truncated
      "\x7f\x45\x4c\x46 garbage",  // not JSON at all
      "[1,2]",                     // wrong root type
      "42",
      "null",
      "{\"gen\": 1} {\"gen\": 2}",  // trailing data
      std::string(5000, '['),       // nested past the reader's depth limit
  };
  for (const std::string& bytes : damaged) {
    // PrintToString escapes the unprintable bytes, so a failure message stays readable.
    SCOPED_TRACE(testing::PrintToString(bytes));
    // The main file and backup of the previous round go, but its damaged copy stays, so from the
    // second round on the flush must also replace an older copy.
    std::filesystem::remove(path());
    std::filesystem::remove(path() + ".bak");

    // Without a backup: empty, and the damaged file is left for inspection.
    writeFile(path(), bytes);
    {
      KeyValueStore store(path());
      EXPECT_FALSE(store.hasKey("gen"));
      EXPECT_EQ(store.getIntegerForKey("gen", -1), -1);
    }
    // The store is already destroyed here, so neither loading nor its destructor may write to the
    // file.
    EXPECT_EQ(readFile(path()), bytes);

    // With a good backup: the backup's values; a flush replaces the damaged file (kept aside for
    // inspection) but must not push the good backup out with it.
    writeFile(path() + ".bak", R"({"gen": 7})");
    KeyValueStore store(path());
    EXPECT_EQ(store.getIntegerForKey("gen"), 7);
    EXPECT_EQ(readFile(path()), bytes);
    store.setIntegerForKey("gen", 8);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen"), 8);
    // An ordinary flush would copy the main file over the backup. Here that would replace the 7
    // with unreadable bytes, leaving no good save to fall back on.
    EXPECT_EQ(readFile(path() + ".bak"), std::string(R"({"gen": 7})"));
    EXPECT_EQ(readFile(store.damagedPath()), bytes);
  }
}

TEST_F(KeyValueStoreTest, AMissingMainFileFallsBackToTheBackup) {
  writeFile(path() + ".bak", R"({"gen": 3})");
  EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen"), 3);
}

TEST_F(KeyValueStoreTest, FlushReportsARefusingDisk) {
  // A folder that is not there.
  KeyValueStore lost(dir.file("gone/save.json"));
  // The folder "gone" does not exist, and flush is expected to fail rather than create it.
  lost.setIntegerForKey("gen", 1);
  EXPECT_FALSE(lost.flush());
  EXPECT_EQ(lost.getIntegerForKey("gen"), 1);  // still in memory for the next try

  // The temporary name is taken by a folder: the good save must be untouched.
  KeyValueStore store(path());
  store.setIntegerForKey("gen", 1);
  ASSERT_TRUE(store.flush());
  std::filesystem::create_directory(store.tempPath());
  store.setIntegerForKey("gen", 2);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen"), 1);
}

// A child process flushes generation 2 over a store whose file holds 1 and whose backup holds 0,
// and is killed at one step of the flush. Whatever the step, the parent loads a whole save, with
// the fsyncs or without them (a killed process loses nothing the system was given).
TEST_F(KeyValueStoreTest, AFlushKilledAtAnyStepLeavesALoadableSave) {
  struct Case {
    const char* step;
    int mainGen;    // what a fresh load reads
    int backupGen;  // what the backup holds
    bool durable;
  };
  const Case cases[] = {
      {"written", 1, 0, true},   {"synced", 1, 0, true},   {"backed-up", 1, 1, true},
      {"renamed", 2, 1, true},   {"written", 1, 0, false}, {"backed-up", 1, 1, false},
      {"renamed", 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.durable ? "" : " without fsync"));
    std::filesystem::remove(path());
    std::filesystem::remove(path() + ".bak");
    {
      KeyValueStore store(path());
      store.setIntegerForKey("gen", 0);
      ASSERT_TRUE(store.flush());
      store.setIntegerForKey("gen", 1);
      ASSERT_TRUE(store.flush());
    }

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string target = c.step;
      KeyValueStore::setDurable(c.durable);
      KeyValueStore::setFlushHook([target](const char* step) {
        if (target == step) raise(SIGKILL);
      });
      KeyValueStore store(path());
      store.setIntegerForKey("gen", 2);
      store.setStringForKey("padding", std::string(100000, 'x'));
      store.flush();
      _exit(3);  // the hook never fired
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    KeyValueStore loaded(path());
    EXPECT_EQ(loaded.getIntegerForKey("gen", -1), c.mainGen);
    EXPECT_EQ(KeyValueStore(loaded.backupPath()).getIntegerForKey("gen", -1), c.backupGen);

    // The store goes on: the next flush succeeds over whatever the kill left behind.
    loaded.setIntegerForKey("gen", 3);
    ASSERT_TRUE(loaded.flush());
    EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen", -1), 3);
    EXPECT_EQ(KeyValueStore(loaded.backupPath()).getIntegerForKey("gen", -1), c.mainGen);
  }
}

TEST_F(KeyValueStoreTest, SharedLivesInTheSaveFolderAndReloadsAfterReset) {
  const std::string previous = engine::FileUtils::getInstance().getWritablePath();
  engine::FileUtils::getInstance().setWritablePath(dir.path());
  // Drops any shared store made earlier in the process, which would still use the old folder.
  KeyValueStore::resetShared();
  EXPECT_EQ(KeyValueStore::shared().path(), dir.path() + "/save.json");
  KeyValueStore::shared().setIntegerForKey("gen", 5);
  ASSERT_TRUE(KeyValueStore::shared().flush());
  KeyValueStore::shared().setIntegerForKey("gen", 6);  // not flushed: lost on reset
  KeyValueStore::resetShared();
  EXPECT_EQ(KeyValueStore::shared().getIntegerForKey("gen"), 5);
  // Drops the store tied to the temporary folder, so the next use of shared() starts from the
  // restored path.
  KeyValueStore::resetShared();
  engine::FileUtils::getInstance().setWritablePath(previous);
}

// --- a save folder in a state no save left it in ------------------------------------------

TEST_F(KeyValueStoreTest, AFolderWhereAFileBelongsCannotBeReadAndIsLogged) {
  std::filesystem::create_directory(dir.file("folder"));
  LogLines log;
  EXPECT_FALSE(engine::readWholeFile(dir.file("folder")));
  EXPECT_EQ(log.with("folder"), 1);
}

TEST_F(KeyValueStoreTest, ASaveThatIsAFolderFallsBackToTheBackupAndSavingMovesItAside) {
  for (bool withBackup : {true, false}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    // remove_all, because the first round leaves a folder with a file in it at the damaged path,
    // and plain remove refuses a folder that is not empty.
    std::filesystem::remove_all(path());
    std::filesystem::remove_all(path() + ".bak");
    std::filesystem::remove_all(path() + ".damaged");
    std::filesystem::create_directories(path());
    writeFile(path() + "/inside.txt", "the player's own file");
    if (withBackup) writeFile(path() + ".bak", R"({"gen": 7})");

    KeyValueStore store(path());
    EXPECT_EQ(store.getIntegerForKey("gen", -1), withBackup ? 7 : -1);
    store.setIntegerForKey("gen", 8);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path()).getIntegerForKey("gen", -1), 8);
    // Nothing of the folder is lost: it is kept aside whole.
    EXPECT_EQ(readFile(store.damagedPath() + "/inside.txt"), "the player's own file");
    // The folder goes to the damaged path and not to the backup, so the backup still holds 7 after
    // the save of 8.
    if (withBackup) {
      EXPECT_EQ(readFile(store.backupPath()), R"({"gen": 7})");
    }
  }
}

TEST_F(KeyValueStoreTest, ASaveThatDoesNotLoadIsReportedWithItsCause) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // puts it at the save's name
    const char* cause;
  };
  const Case cases[] = {
      {"a link that loops", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
       "Too many levels of symbolic links"},
      {"links that loop through each other",
       [](const std::string& p) {
         fs::create_symlink("other.json", p);
         fs::create_symlink(fs::path(p).filename(), fs::path(p).parent_path() / "other.json");
       },
       "Too many levels of symbolic links"},
      {"a link to nothing", [](const std::string& p) { fs::create_symlink("gone.json", p); },
       "it is not there"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); },
       "it is a folder, not a file"},
      {"damaged bytes", [](const std::string& p) { writeFile(p, "{\"gen\": "); }, "it is damaged"},
  };
  for (const Case& c : cases) {
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withBackup ? ", with a backup" : ", without a backup"));
      for (const char* name : {"save.json", "save.json.bak", "other.json"}) fs::remove_all(dir.file(name));
      c.make(path());
      if (withBackup) writeFile(path() + ".bak", R"({"gen": 7})");
      LogLines log;
      KeyValueStore store(path());
      EXPECT_EQ(store.getIntegerForKey("gen", -1), withBackup ? 7 : -1);
      // One line says what was taken instead, and why.
      int told = 0;
      for (const std::string& line : log.lines) {
        const bool instead = line.find(withBackup ? "loading the backup" : "starting empty") !=
                             std::string::npos;
        told += instead && line.find(c.cause) != std::string::npos;
      }
      if (!withBackup && std::string(c.what) == "a link to nothing") {
        // Nothing there yet: a first start, as with no file at all.
        EXPECT_EQ(log.with("no saved data"), 1);
        continue;
      }
      EXPECT_EQ(told, 1) << testing::PrintToString(log.lines);
    }
  }
}

TEST_F(KeyValueStoreTest, LoadingRemovesWhatAnInterruptedSaveLeftBehind) {
  {
    KeyValueStore store(path());
    store.setIntegerForKey("gen", 1);
    ASSERT_TRUE(store.flush());
  }
  writeFile(path() + ".tmp", R"({"gen": 2, "half)");
  writeFile(path() + ".bak.tmp", R"({"gen)");
  KeyValueStore store(path());
  // The temporary file names a later generation, but it was not completed, so the main file wins.
  EXPECT_EQ(store.getIntegerForKey("gen"), 1);
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(path() + ".bak.tmp"));
}

TEST_F(KeyValueStoreTest, ASaveThatIsALinkStaysALinkAndItsTargetIsKeptUpToDate) {
  std::filesystem::create_directory(dir.file("elsewhere"));
  const std::string target = dir.file("elsewhere/real.json");
  writeFile(target, R"({"gen": 1})");
  // A relative link is resolved from the folder that holds it, not from the working directory.
  std::filesystem::create_symlink("elsewhere/real.json", path());

  KeyValueStore store(path());
  EXPECT_EQ(store.getIntegerForKey("gen"), 1);
  store.setIntegerForKey("gen", 2);
  ASSERT_TRUE(store.flush());
  // Renaming a new file onto the link's own path would replace the link and leave the target at 1,
  // so the save has to land on the target.
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(KeyValueStore(target).getIntegerForKey("gen"), 2);
  EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 1);
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(KeyValueStoreTest, KeysAndStringsThatAreNotUtf8AreRefusedWithALogLine) {
  LogLines log;
  KeyValueStore store(path());
  // This key and the next differ only in their bad byte. If bad bytes were replaced instead of
  // refused, both could end up as the same key.
  store.setIntegerForKey("a\xff", 1);
  store.setIntegerForKey("a\xfe", 2);
  store.setStringForKey("name", "good");
  store.setStringForKey("name", "bad \xc3");  // cut short
  store.setStringForKey("over", "\xc0\xaf");  // an overlong slash
  // The three bytes encode U+D800, half of a surrogate pair, which UTF-8 does not allow.
  store.setBoolForKey("surrogate\xed\xa0\x80", true);
  // One line for each refused call: two integer keys, two string values and the bool key. The
  // accepted "good" logs nothing.
  EXPECT_EQ(log.with("UTF-8"), 5);
  EXPECT_FALSE(store.hasKey("a\xff"));
  EXPECT_FALSE(store.hasKey("a\xfe"));
  EXPECT_FALSE(store.hasKey("over"));
  EXPECT_EQ(store.getStringForKey("name"), "good");  // the refused value changed nothing
  ASSERT_TRUE(store.flush());
  KeyValueStore loaded(path());
  EXPECT_EQ(loaded.getStringForKey("name"), "good");
  EXPECT_EQ(loaded.getIntegerForKey("a\xff", -1), -1);
}

TEST_F(KeyValueStoreTest, AFileWithKeysThatAreNotUtf8LoadsTheRestAndIsKeptAside) {
  // The third bad key holds a NUL before its bad byte: it must go whole, not up to the NUL.
  const std::string bytes =
      "{\"gen\": 4, \"x\xff\": 1, \"word\": \"\xfe\", \"k\\u0000\xff\": 2}";
  writeFile(path(), bytes);
  LogLines log;
  KeyValueStore store(path());
  EXPECT_EQ(store.getIntegerForKey("gen"), 4);
  // The key is valid but its value is not, so the whole entry is dropped.
  EXPECT_FALSE(store.hasKey("word"));
  // The length is passed because a plain C string would end at the NUL and ask for "k" instead.
  EXPECT_FALSE(store.hasKey(std::string("k\0\xff", 3)));
  // One line for each dropped entry: two bad keys and one bad value.
  EXPECT_EQ(log.with("UTF-8"), 3);
  ASSERT_TRUE(store.flush());
  const std::string written = readFile(path()).value_or("");
  EXPECT_EQ(written.find("\\u"), std::string::npos) << written;
  EXPECT_EQ(readFile(store.damagedPath()), bytes);
  // The loaded file went to the damaged path, and there was no earlier backup to keep.
  EXPECT_FALSE(std::filesystem::exists(store.backupPath()));
}

TEST_F(KeyValueStoreTest, AFileKeptAsideIsMovedOutOfTheWayByTheNextSave) {
  {
    KeyValueStore store(path());
    store.setIntegerForKey("gen", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("gen", -5);
    ASSERT_TRUE(store.flush());
  }
  KeyValueStore store(path());
  store.keepLoadedFileAside();  // what a caller does when it finds a loaded value out of range
  store.setIntegerForKey("gen", 0);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(store.damagedPath()).getIntegerForKey("gen"), -5);
  // The file holding -5 skipped the backup, which still has the 1 from before it.
  EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 1);
  // Only once: the save after that backs up as usual.
  store.setIntegerForKey("gen", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(KeyValueStore(store.backupPath()).getIntegerForKey("gen"), 0);
  EXPECT_EQ(KeyValueStore(store.damagedPath()).getIntegerForKey("gen"), -5);
}

TEST_F(KeyValueStoreTest, FailedFlushesAreCountedUntilOneSucceeds) {
  KeyValueStore store(path());
  // Made after the store is opened, because loading clears leftovers under this name. The folder
  // keeps flush from writing its temporary file.
  std::filesystem::create_directory(store.tempPath());
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.failedFlushStreak(), 2);
  std::filesystem::remove(store.tempPath());
  // No key was ever set, yet flush still goes to the disk: it failed while the folder was there
  // and succeeds now.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(store.failedFlushStreak(), 0);
}

}  // namespace
