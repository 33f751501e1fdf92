// The connected sound: the shipped tone is a short PCM WAV; it is read from the program's
// folder once per run, played from memory asynchronously, and stopped before it is freed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/machine/machine.h"
#include "platform/os/paths.h"
#include "platform/ui/shell/shellapi.h"
#include "utility/app/ConnectSound.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24;
}

class ConnectSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tone = ReadFile(std::string(WD_BINARY_DIR) + "/bin/ConnectToInternet.WAV");
    ASSERT_GT(m_tone.size(), 44u);
    std::string program = sim::ProgramWindowsPath();
    std::string folder = program.substr(0, program.rfind('\\') + 1);
    ASSERT_TRUE(sim::MapWindowsPath(folder + kConnectSoundFile, &m_installed));
    std::string dir = m_installed.substr(0, m_installed.rfind('/'));
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
  }
  void Install(const std::string& bytes) { std::ofstream(m_installed, std::ios::binary) << bytes; }
  size_t Sounds() const { return sim::UiSounds().size(); }
  std::string LastSound() const { return sim::UiSounds().back(); }

  sim::CScopedTestMachine m_machine;
  std::string m_tone, m_installed;
};

}  // namespace

TEST_F(ConnectSoundTest, TheShippedToneIsAShortPcmWave) {
  EXPECT_EQ("RIFF", m_tone.substr(0, 4));
  EXPECT_EQ(m_tone.size() - 8, Le32(m_tone, 4));
  EXPECT_EQ("WAVEfmt ", m_tone.substr(8, 8));
  EXPECT_EQ(1u, Le32(m_tone, 20) & 0xFFFF);  // PCM
  uint32_t rate = Le32(m_tone, 24), bytesPerSecond = Le32(m_tone, 28);
  EXPECT_EQ("data", m_tone.substr(36, 4));
  double seconds = (double)Le32(m_tone, 40) / bytesPerSecond;
  EXPECT_GT(seconds, 0.1);
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(22050u, rate);
}

TEST_F(ConnectSoundTest, ReadOnceFromTheProgramFolderAndStoppedBeforeItIsFreed) {
  // A file of that name in the current directory is not what plays.
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  std::string stray = std::string(cwd) + "/" + kConnectSoundFile;
  bool strayMade = access(stray.c_str(), F_OK) != 0;
  if (strayMade) std::ofstream(stray, std::ios::binary) << m_tone;
  size_t before = Sounds();
  {
    CConnectSound sound;
    EXPECT_FALSE(sound.Play(kConnectSoundFile));  // not installed yet: nothing plays
    EXPECT_EQ(before, Sounds());
    Install(m_tone);
    EXPECT_TRUE(sound.Play(kConnectSoundFile));
    EXPECT_EQ("0x5:<memory>", LastSound());  // SND_MEMORY | SND_ASYNC
    unlink(m_installed.c_str());
    EXPECT_TRUE(sound.Play(kConnectSoundFile));  // the bytes were kept: no second read
    EXPECT_EQ(before + 2, Sounds());
  }
  // Destroying it stopped the playback first.
  EXPECT_EQ(before + 3, Sounds());
  EXPECT_EQ("0:<none>", LastSound());
  if (strayMade) unlink(stray.c_str());

  CConnectSound silent;  // never played: nothing to stop
  Install("");
  EXPECT_FALSE(silent.Play(kConnectSoundFile));
}
