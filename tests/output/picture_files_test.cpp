#include "output/picture_files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output/sample_pictures.h"

namespace {

namespace fs = std::filesystem;
using output::PictureFileKind;

TEST(PictureFiles, KindFromExtensionElseSaveMode) {
  struct Case {
    const char* path;
    int saveMode;
    PictureFileKind kind;
  };
  const Case cases[] = {
      {"abc.wmf", 1, PictureFileKind::Wmf},     {"abc.BMP", 0, PictureFileKind::Bmp},
      {"dir/abc.Svg", 1, PictureFileKind::Svg}, {"/tmp/x/ABC.PNG", 0, PictureFileKind::Png},
      {"abc", 0, PictureFileKind::Wmf},         {"abc", 1, PictureFileKind::Bmp},
      {"abc.jpg", 1, PictureFileKind::Bmp},     {"abc.png.txt", 0, PictureFileKind::Wmf},
      {"dir.png/abc", 1, PictureFileKind::Bmp}, {".png", 0, PictureFileKind::Wmf},
      {"abc", 7, PictureFileKind::Wmf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(output::pictureKindForPath(c.path, c.saveMode), c.kind);
  }
}

TEST(PictureFiles, EncodesVectorKindsHereAndRasterKindsThroughTheService) {
  struct FakeRaster : output::RasterService {
    std::vector<std::uint8_t> encode(const render::Picture&, PictureFileKind kind, int dpiX, int dpiY) override {
      return {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(dpiX / 100),
              static_cast<std::uint8_t>(dpiY / 100)};
    }
  } raster;
  const render::Picture p = samples::code39Abc();
  EXPECT_EQ(output::encodePicture(p, PictureFileKind::Wmf, nullptr, 300, 300)[0], 0xD7);
  const auto svg = output::encodePicture(p, PictureFileKind::Svg, nullptr, 300, 300);
  EXPECT_EQ(std::string(svg.begin(), svg.begin() + 5), "<?xml");
  EXPECT_EQ(output::encodePicture(p, PictureFileKind::Png, &raster, 600, 300),
            (std::vector<std::uint8_t>{static_cast<std::uint8_t>(PictureFileKind::Png), 6, 3}));
  EXPECT_TRUE(output::encodePicture(p, PictureFileKind::Bmp, nullptr, 300, 300).empty());
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("stripix_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Only the files the test made itself: no temporary left behind.
  std::size_t fileCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(AtomicWrite, CreatesAndReplacesKeepingPermissions) {
  const fs::path target = dir_ / "abc.wmf";
  std::string error;
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(output::writeFileAtomically(target.string(), {'o', 'n', 'e'}, &error)) << error;
  ::umask(mask);
  EXPECT_EQ(contents(target), "one");
  struct stat fresh {};
  ASSERT_EQ(::stat(target.c_str(), &fresh), 0);
  EXPECT_EQ(fresh.st_mode & 0777, 0644u);  // a new file has the usual permissions
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(output::writeFileAtomically(target.string(), {'t', 'w', 'o', '!'}, &error)) << error;
  EXPECT_EQ(contents(target), "two!");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(fileCount(), 1u);

  // Through a symbolic link the file it names is replaced; the link stays.
  const fs::path link = dir_ / "link.wmf";
  fs::create_symlink(target, link);
  ASSERT_TRUE(output::writeFileAtomically(link.string(), {'3'}, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(target), "3");
  EXPECT_EQ(fileCount(), 2u);
}

// A link into another folder replaces the file there (the replacement is
// made beside it, so the rename stays within one folder); a link that leads
// nowhere is itself replaced by the file.
TEST_F(AtomicWrite, LinksToOtherFoldersAndDanglingLinks) {
  const fs::path other = dir_ / "other";
  fs::create_directory(other);
  ASSERT_TRUE(output::writeFileAtomically((other / "abc.svg").string(), {'o', 'l', 'd'}));
  fs::create_symlink(other / "abc.svg", dir_ / "abc.svg");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.svg");
  std::string error;
  ASSERT_TRUE(output::writeFileAtomically((dir_ / "abc.svg").string(), {'n', 'e', 'w'}, &error)) << error;
  ASSERT_TRUE(output::writeFileAtomically((dir_ / "dangling.svg").string(), {'d'}, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "abc.svg"));
  EXPECT_EQ(contents(other / "abc.svg"), "new");
  EXPECT_FALSE(fs::is_symlink(dir_ / "dangling.svg"));
  EXPECT_EQ(contents(dir_ / "dangling.svg"), "d");
  EXPECT_EQ(fileCount(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, FailureKeepsTheOldFileAndRemovesTheTemporary) {
  const fs::path target = dir_ / "abc.png";
  ASSERT_TRUE(output::writeFileAtomically(target.string(), {'o', 'l', 'd'}));

  // A write that the system cuts short: the file size limit (which also
  // holds for root) refuses the bytes.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool ok = output::writeFileAtomically(target.string(), std::vector<std::uint8_t>(4096, 'n'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("abc.png"), std::string::npos) << error;
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(fileCount(), 1u);

  // A folder that does not exist, and a folder in the way of the name.
  EXPECT_FALSE(output::writeFileAtomically((dir_ / "missing" / "abc.wmf").string(), {'x'}, &error));
  EXPECT_FALSE(error.empty());
  fs::create_directory(dir_ / "taken.wmf");
  EXPECT_FALSE(output::writeFileAtomically((dir_ / "taken.wmf").string(), {'x'}, &error));
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.wmf"));
  EXPECT_EQ(fileCount(), 2u);
  EXPECT_FALSE(output::writeFileAtomically("", {'x'}, &error));
}

// The system would read a NUL as the end of the name and write "a": the
// name is refused whole, for pictures and for flushed files alike.
TEST_F(AtomicWrite, NamesHoldingANulAreRefused) {
  using namespace std::string_literals;
  const std::string name = (dir_ / "a").string() + "\0.png"s;
  std::string error;
  EXPECT_FALSE(output::writeFileAtomically(name, {'x'}, &error));
  EXPECT_NE(error.find("a\\0.png: a file name cannot hold a NUL character"), std::string::npos) << error;
  const auto failure = output::saveFile(name, "x", 1, output::Durability::Flushed);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, "a file name cannot hold a NUL character");
  EXPECT_EQ(fileCount(), 0u);
}

// Where the file system has no unnamed files (prepared as such: no file,
// EOPNOTSUPP), a temporary name in the folder serves and goes: a free name,
// a file replaced with its mode kept, a link that leads nowhere, a file
// with a second hard link (written in place), a folder in the way.
TEST_F(AtomicWrite, WithoutUnnamedFilesATemporaryServesAndGoes) {
  auto save = [&](const fs::path& p, const std::string& bytes) {
    output::Replacement r;
    r.path = p.string();
    r.openError = EOPNOTSUPP;
    return output::putReplacement(r, bytes.data(), bytes.size(), output::Durability::Flushed);
  };
  EXPECT_FALSE(save(dir_ / "new.svg", "new"));
  EXPECT_EQ(contents(dir_ / "new.svg"), "new");
  ::chmod((dir_ / "new.svg").c_str(), 0604);
  EXPECT_FALSE(save(dir_ / "new.svg", "again"));
  EXPECT_EQ(contents(dir_ / "new.svg"), "again");
  EXPECT_EQ(fs::status(dir_ / "new.svg").permissions() & fs::perms::mask, fs::perms(0604));
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.svg");
  EXPECT_FALSE(save(dir_ / "dangling.svg", "d"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "dangling.svg"));
  EXPECT_EQ(contents(dir_ / "dangling.svg"), "d");
  fs::create_hard_link(dir_ / "new.svg", dir_ / "twin.svg");
  EXPECT_FALSE(save(dir_ / "twin.svg", "both"));
  EXPECT_EQ(contents(dir_ / "new.svg"), "both");
  EXPECT_EQ(fs::hard_link_count(dir_ / "new.svg"), 2u);
  fs::create_directory(dir_ / "taken.svg");
  const auto failure = save(dir_ / "taken.svg", "x");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->text(), "Cannot replace " + (dir_ / "taken.svg").string() + ": Is a directory");
  EXPECT_EQ(fileCount(), 4u);
}

}  // namespace

namespace {

// A run killed while writing once left its partly written temporary in the
// folder. Where the file system has unnamed files, the replacement has no
// name until it is put, complete, in place.
TEST_F(AtomicWrite, ReplacementHasNoNameUntilComplete) {
  const fs::path target = dir_ / "abc.svg";
  ASSERT_TRUE(output::writeFileAtomically(target.string(), {'o', 'l', 'd'}));
  output::Replacement r = output::prepareReplacement(target.string(), "svg", 3);
  if (r.fd < 0) GTEST_SKIP() << "no unnamed files in " << dir_;
  EXPECT_EQ(fileCount(), 1u);
  EXPECT_EQ(contents(target), "old");
  std::string error;
  ASSERT_TRUE(output::putReplacement(r, "svg", 3, &error)) << error;
  EXPECT_EQ(r.fd, -1);
  EXPECT_EQ(contents(target), "svg");
  EXPECT_EQ(fileCount(), 1u);
}

}  // namespace
