// A save finds its file once and names it relative to its folder from then on: a link swapped in
// meanwhile does not redirect it, and any path that can be opened can be saved. Where no
// descriptor is left for that, the folder's path names the temporary file, and the folder opened
// again must hold it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/DamageDocument.h"
#include "data/PosixFileSystem.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

// Another program puts a link to another file in the target's place while the save writes its
// temporary file.
class SwappingFileSystem : public FaultyFileSystem {
  public:
    SwappingFileSystem(std::string target, std::string linkTo)
        : target_(std::move(target)), linkTo_(std::move(linkTo)) {}

    CreatedFile createTemporaryAt(int folder, const std::string& prefix,
                                  mode_t permissions) override {
        if (!swapped_) {
            swapped_ = true;
            std::filesystem::remove(target_);
            std::filesystem::create_symlink(linkTo_, target_);
        }
        return FaultyFileSystem::createTemporaryAt(folder, prefix, permissions);
    }

  private:
    std::string target_;
    std::string linkTo_;
    bool swapped_ = false;
};

TEST(SaveTarget, ALinkSwappedInDuringTheSaveIsNeitherFollowedNorReplaced) {
    TempFolder folder;
    const Bytes targetBytes = patternBytes(2110);
    const Bytes otherBytes(2110, 7);
    folder.write("target.dat", targetBytes);
    folder.write("other.dat", otherBytes);
    SwappingFileSystem files(folder.path("target.dat"), "other.dat");
    DamageDocument document(files);
    document.working() = patternImage();
    EXPECT_EQ(errorText([&] { document.SaveImage(folder.path("target.dat")); }),
              "File changed by another program during the save");
    EXPECT_EQ(folder.read("other.dat"), otherBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("target.dat")));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"other.dat", "target.dat"}));
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A process with no descriptor left beside a save's folder and lock: the save sets the folder's
// descriptor aside and names its temporary file by the folder's path. Once that file is made,
// another program points a link on the path at another folder.
class OutOfDescriptorsFileSystem : public FaultyFileSystem {
  public:
    explicit OutOfDescriptorsFileSystem(std::function<void()> afterTheTemporaryFile)
        : afterTheTemporaryFile_(std::move(afterTheTemporaryFile)) {}

    std::size_t descriptorsLeft() override { return 0; }

    CreatedFile createTemporaryAt(int folder, const std::string& prefix,
                                  mode_t permissions) override {
        if (folder != AT_FDCWD) {
            return {-1, {}, EMFILE};
        }
        CreatedFile created = FaultyFileSystem::createTemporaryAt(folder, prefix, permissions);
        afterTheTemporaryFile_();
        return created;
    }

  private:
    std::function<void()> afterTheTemporaryFile_;
};

class FolderSetAside : public testing::Test {
  protected:
    FolderSetAside() {
        std::filesystem::create_directory(folder.path("real"));
        std::filesystem::create_directory(folder.path("other"));
        folder.write("real/target.dat", targetBytes);
        folder.write("other/target.dat", otherBytes);
        std::filesystem::create_directory_symlink("real", folder.path("link"));
    }

    std::string save(FileSystem& files) {
        DamageDocument document(files);
        document.working() = patternImage();
        return errorText([&] { document.SaveImage(folder.path("link/target.dat")); });
    }

    TempFolder folder;
    const Bytes targetBytes = patternBytes(2110);
    const Bytes otherBytes = Bytes(2110, 7);
};

TEST_F(FolderSetAside, TheSaveNamesItsTemporaryFileByThePathAndRenamesItInTheFolder) {
    OutOfDescriptorsFileSystem files([] {});
    EXPECT_EQ(save(files), "no error");
    EXPECT_EQ(folder.read("real/target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(folder.read("other/target.dat"), otherBytes);
    EXPECT_EQ(folder.entries("real"), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(FolderSetAside, APathThatLeadsToAnotherFolderMeanwhileFailsTheSave) {
    OutOfDescriptorsFileSystem files([this] {
        std::filesystem::remove(folder.path("link"));
        std::filesystem::create_directory_symlink("other", folder.path("link"));
    });
    EXPECT_EQ(save(files), "File changed by another program during the save");
    EXPECT_EQ(folder.read("real/target.dat"), targetBytes);
    EXPECT_EQ(folder.read("other/target.dat"), otherBytes);
    // The temporary file stays behind in the folder the path led to when it was made, which the
    // save can no longer name; nothing was put beside the other file.
    EXPECT_EQ(folder.entries("other"), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A folder chain under the test's folder whose file path has exactly length characters.
std::string pathOfLength(const TempFolder& folder, std::size_t length) {
    std::string path = folder.path();
    const std::string leaf = "damage.dat";
    while (path.size() + 1 + leaf.size() < length) {
        const std::size_t room = length - path.size() - 1 - leaf.size();
        // Leave room for at least one character of a last folder before the leaf.
        const std::size_t part = room > 201 ? 200 : room - 1;
        path += "/" + std::string(part, 'd');
        std::filesystem::create_directory(path);
    }
    return path + "/" + leaf;
}

// An empty file at a path of the parameter's length.
class LongPath : public testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        path = pathOfLength(folder, GetParam());
        ASSERT_EQ(path.size(), GetParam());
        const int opened = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(opened, 0) << "the path itself can be opened";
        close(opened);
    }

    void expectSaved(FileSystem& files) {
        DamageDocument document(files);
        document.working() = patternImage();
        EXPECT_EQ(errorText([&] { document.SaveImage(path); }), "no error");
        EXPECT_EQ(std::filesystem::file_size(path), 2110u);
        const std::string parent = std::filesystem::path(path).parent_path();
        EXPECT_EQ(folder.entries(parent.substr(folder.path().size() + 1)),
                  std::vector<std::string>{"damage.dat"})
            << "no temporary file left";
    }

    TempFolder folder;
    std::string path;
};

TEST_P(LongPath, AnyPathThatCanBeOpenedCanBeSaved) {
    expectSaved(posixFileSystem());
}

TEST_P(LongPath, AnyPathThatCanBeOpenedCanBeSavedWithTheFolderSetAside) {
    OutOfDescriptorsFileSystem files([] {});
    expectSaved(files);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongPath, testing::Values(4088, 4091, 4095));

}  // namespace
}  // namespace dmg::test
