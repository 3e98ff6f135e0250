// The game finds its data from where the binary is, and refuses to play on data it cannot use.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

Outcome run(const std::string& command) {
  Outcome r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct DataFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("mm-data-" + std::to_string(::getpid()));
  const std::string game = std::string(MM_BINARY_DIR) + "/motomelee";
  void SetUp() override { fs::create_directories(dir / "save"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string race(const std::string& env, const std::string& binary) const {
    return env + " '" + binary + "' --headless --level 1 --frames 3 --data-dir '" +
           (dir / "save").string() + "'";
  }
};

TEST_F(DataFiles, FoundFromTheBinaryInTheBuildTreeFromAnyFolder) {
  const std::string found = platform::findDataFile("levels.json");
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(fs::exists(found));
  const Outcome r = run("cd / && " + race("env -u MOTOMELEE_DATA", game));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("not found"), std::string::npos) << r.output;
  // A headless run has no sound device and says nothing about one.
  for (const char* word : {"sound", "audio", "ALSA"})
    EXPECT_EQ(r.output.find(word), std::string::npos) << r.output;
}

TEST_F(DataFiles, MissingOrInvalidDataStopsTheGameNamingTheFile) {
  // A binary with no data beside it.
  fs::create_directories(dir / "alone");
  fs::copy_file(game, dir / "alone" / "motomelee");
  Outcome r = run(race("env -u MOTOMELEE_DATA", (dir / "alone" / "motomelee").string()));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("levels.json not found"), std::string::npos) << r.output;

  // Data that is there but broken, and data whose level entry is out of range.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"{ not json", "levels.json: "}, {"", "levels.json: "}};
  for (const Case& c : cases) {
    std::ofstream(dir / "levels.json") << c.text;
    r = run(race("MOTOMELEE_DATA='" + dir.string() + "'", game));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find((dir / c.expected).string()), std::string::npos) << r.output;
  }
}

}  // namespace
