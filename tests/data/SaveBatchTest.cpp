/*
 * Tests SaveBatch, which gathers saves of several files and replaces them together at commit. add
 * prepares each file but leaves it as it is until commit, except a hard-linked file, which it
 * writes in place at once. pending counts the files still waiting, and commit returns one Failure
 * for each file it could not finish, so an empty result means every file was saved. Faults come
 * from FaultyFileSystem over a real folder, while power cuts and descriptor limits come from
 * ModelFileSystem, which can list the states a disk could recover to.
 */
#include "data/SaveBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/FileError.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ModelFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

class SaveBatchTest : public testing::Test {
  protected:
    SaveBatchTest() {
        for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
            // Three old files whose bytes no save of the pattern image writes, so any file
            // replaced shows.
            folder.write(name, oldBytes);
        }
    }

    TempFolder folder;
    FaultyFileSystem files;
    const Bytes oldBytes = patternBytes(2110);
    // newBytes is the image as add takes it; newFile is what a saved file must read back as.
    const ImageBytes newBytes = patternImage().bytes;
    const Bytes newFile = bytesOf(patternImage());
};

TEST_F(SaveBatchTest, CommitReplacesEveryFileKeepingModesAndLinks) {
    chmod(folder.path("a.dat").c_str(), 0604);
    // c-too.dat becomes a second name for c.dat. Replacing c.dat by a new file would split the two
    // names, so c.dat is written in place during add and both names see the new bytes before the
    // commit.
    ASSERT_EQ(link(folder.path("c.dat").c_str(), folder.path("c-too.dat").c_str()), 0);
    SaveBatch batch(files);
    batch.add(folder.path("a.dat"), newBytes);
    batch.add(folder.path("new.dat"), newBytes);
    batch.add(folder.path("c.dat"), newBytes);  // hard-linked: written in place at once
    EXPECT_EQ(folder.read("c-too.dat"), newFile);
    EXPECT_EQ(folder.read("a.dat"), oldBytes);  // not before the commit
    // Only a.dat and new.dat wait for the commit, since c.dat is already written.
    EXPECT_EQ(batch.pending(), 2u);

    EXPECT_TRUE(batch.commit().empty());
    EXPECT_EQ(folder.read("a.dat"), newFile);
    EXPECT_EQ(folder.read("new.dat"), newFile);
    EXPECT_EQ(folder.read("b.dat"), oldBytes);
    struct stat info {};
    ASSERT_EQ(stat(folder.path("a.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    // No temporary file is left beside the saved ones.
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"a.dat", "b.dat", "c-too.dat", "c.dat", "new.dat"}));
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(SaveBatchTest, AFileThatCannotBeAddedFailsAloneAndTheOthersAreSaved) {
    std::filesystem::create_directory(folder.path("sub"));
    SaveBatch batch(files);
    batch.add(folder.path("a.dat"), newBytes);
    // A folder cannot be added; the error is thrown from add and the batch carries on with the
    // other files.
    EXPECT_EQ(errorText([&] { batch.add(folder.path("sub"), newBytes); }), "File access denied");
    // The next write comes up short, which shows as "Disk full" for b.dat alone. b.dat keeps its
    // old bytes, while a.dat and c.dat are still saved.
    files.shortenFirstWrite(100);
    EXPECT_EQ(errorText([&] { batch.add(folder.path("b.dat"), newBytes); }), "Disk full");
    batch.add(folder.path("c.dat"), newBytes);
    EXPECT_TRUE(batch.commit().empty());
    EXPECT_EQ(folder.read("a.dat"), newFile);
    EXPECT_EQ(folder.read("b.dat"), oldBytes);
    EXPECT_EQ(folder.read("c.dat"), newFile);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "sub"}));
}

struct CommitFault {
    const char* name;
    FileCall step;
    // failing lists the files commit must report, in the order it reports them; saved lists the
    // files that must hold the new bytes.
    std::vector<std::string> failing;  // the files reported, in order
    std::vector<std::string> saved;
};

class SaveBatchCommitFault : public SaveBatchTest,
                             public testing::WithParamInterface<CommitFault> {};

TEST_P(SaveBatchCommitFault, ReportsTheFilesItFailedAndLeavesThemAsTheyWere) {
    SaveBatch batch(files);
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
        batch.add(folder.path(name), newBytes);
    }
    files.failAt(GetParam().step, EIO);
    // Only a folder flush fails after the renames. Its failures carry replaced set to true and
    // notFlushedMessage's text instead of the plain I/O error.
    const bool renamed = GetParam().step == FileCall::FlushFolder;
    std::vector<std::string> failing;
    for (const SaveBatch::Failure& failure : batch.commit()) {
        EXPECT_EQ(failure.message, renamed ? notFlushedMessage(EIO) : "I/O error 5");
        EXPECT_EQ(failure.replaced, renamed);
        // Only the file name is kept, to compare with the names in the table.
        failing.push_back(std::filesystem::path(failure.path).filename());
    }
    EXPECT_EQ(failing, GetParam().failing);
    for (const std::string& name : GetParam().saved) {
        EXPECT_EQ(folder.read(name), newFile) << name;
    }
    // For a step that fails before a file is renamed, each failing file must still hold its old
    // bytes.
    if (GetParam().step != FileCall::FlushFolder) {
        for (const std::string& name : GetParam().failing) {
            EXPECT_EQ(folder.read(name), oldBytes) << name;
        }
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A failed file system flush fails all three files and saves none. A failed rename reports only
// a.dat, the first file, and b.dat and c.dat are still saved. A failed folder flush reports every
// file, though all three already hold the new bytes.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveBatchCommitFault,
    testing::Values(
        CommitFault{"FlushFileSystem", FileCall::FlushFileSystem, {"a.dat", "b.dat", "c.dat"}, {}},
        CommitFault{"Rename", FileCall::Rename, {"a.dat"}, {"b.dat", "c.dat"}},
        // The renames happened; the folder's failure is each file's to hear of.
        CommitFault{"FlushFolder",
                    FileCall::FlushFolder,
                    {"a.dat", "b.dat", "c.dat"},
                    {"a.dat", "b.dat", "c.dat"}}),
    [](const testing::TestParamInfo<CommitFault>& info) { return info.param.name; });

// The batch goes out of scope without a commit: the old file keeps its bytes, new.dat never
// appears and no descriptor stays open.
TEST_F(SaveBatchTest, ABatchThatIsNeverCommittedChangesNothing) {
    {
        SaveBatch batch(files);
        batch.add(folder.path("a.dat"), newBytes);
        batch.add(folder.path("new.dat"), newBytes);
    }
    EXPECT_EQ(folder.read("a.dat"), oldBytes);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A power cut at any step of a batch leaves each file old or new, and a commit that succeeded
// has every new file on disk.
TEST(SaveBatchUnderPowerCut, EachFileRecoversOldOrNewAtEveryStep) {
    // Two files are under /disk and one is under /other.
    const std::vector<std::string> names{"/disk/a.dat", "/disk/b.dat", "/other/c.dat"};
    const Bytes oldBytes = patternBytes(2110);
    const ImageBytes image = patternImage().bytes;
    const Bytes newBytes(image.begin(), image.end());
    // Each pass cuts the power one step later than the one before, from cut 0 upward, until a pass
    // finishes before its cut comes. That pass ends the loop, so every step of add and commit is
    // cut once, and the loop has no other bound.
    for (int cut = 0;; ++cut) {
        ModelFileSystem files;
        for (const std::string& name : names) {
            files.putFile(name, oldBytes);
        }
        files.cutPowerAfter(cut);
        bool committed = false;
        {
            SaveBatch batch(files);
            // A cut may end add or commit with an Error. It is caught here so that the batch is
            // still destroyed and the recovered states are still checked.
            try {
                for (const std::string& name : names) {
                    batch.add(name, image);
                }
                committed = batch.commit().empty();
            } catch (const Error&) {
            }
        }
        // Each state is one way the disk could come back after the cut, and in each state every
        // file must be wholly old or wholly new.
        for (const ModelFileSystem::Files& state : files.recoveredStates()) {
            for (const std::string& name : names) {
                const Bytes& bytes = state.at(name);
                EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << name << " cut at " << cut;
                // Every file is required to be new only where the commit reported no failure and
                // no cut happened.
                if (committed && !files.powerWasCut()) {
                    EXPECT_EQ(bytes, newBytes) << name << " after the commit";
                }
            }
        }
        if (!files.powerWasCut()) {
            EXPECT_TRUE(committed);
            // A pass with no cut must have committed, and it is never the first pass, so at least
            // one cut was tried.
            EXPECT_GT(cut, 0);
            break;
        }
    }
}

// However few descriptors the process may still open, batches sized to them save every file, one
// at a time at the least.
class SaveBatchUnderADescriptorLimit : public testing::TestWithParam<std::size_t> {};

TEST_P(SaveBatchUnderADescriptorLimit, SavesEveryFileInBatchesThatFit) {
    constexpr int kFiles = 12;
    const Bytes oldBytes = patternBytes(2110);
    const ImageBytes image = patternImage().bytes;
    ModelFileSystem files;
    // The model file system will hold at most GetParam() descriptors open at once.
    files.limitDescriptors(GetParam());
    for (int i = 0; i < kFiles; ++i) {
        files.putFile("/disk/" + std::to_string(i) + ".dat", oldBytes);
    }
    int batches = 0;
    // batches counts the passes, and first moves on by each batch's size until all 12 files are
    // saved.
    for (int first = 0; first < kFiles; ++batches) {
        // filesThatFit sizes each batch from the file system it is given, and the size must be at
        // least 1 so that the loop always moves on.
        const int size = static_cast<int>(SaveBatch::filesThatFit(files));
        EXPECT_GE(size, 1);
        SaveBatch batch(files);
        for (int i = first; i < std::min(kFiles, first + size); ++i) {
            EXPECT_EQ(errorText([&] { batch.add("/disk/" + std::to_string(i) + ".dat", image); }),
                      "no error");
        }
        EXPECT_TRUE(batch.commit().empty());
        first += size;
    }
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(*files.currentFile("/disk/" + std::to_string(i) + ".dat"),
                  Bytes(image.begin(), image.end()));
    }
    // The peak number of open descriptors never went above the limit.
    EXPECT_LE(files.mostDescriptorsOpen(), GetParam());
    EXPECT_EQ(files.openDescriptors(), 0u);
    // A limit of 4 or less leaves room for one file per batch, so all 12 files take 12 batches.
    if (GetParam() <= 4) {
        EXPECT_EQ(batches, kFiles) << "one file at a time";
    }
}

// Small limits force one file per batch; the larger ones let a batch hold more.
INSTANTIATE_TEST_SUITE_P(Limits, SaveBatchUnderADescriptorLimit,
                         testing::Values(2, 3, 4, 7, 20, 300));

}  // namespace
}  // namespace dmg::test
