/*
 * Checks that fileErrorMessage turns an errno value and the kind of access into the text the user
 * sees, one value-parameterized test per ErrnoCase row of the table below.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "data/FileError.h"

namespace dmg::test {
namespace {

// One table row: the errno value passed in, whether the file was being read or written, and the
// exact message that must come back.
struct ErrnoCase {
    int error;
    FileAccess access;
    const char* message;
};

class FileErrorMessage : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorMessage, MapsErrnoToTheUsersText) {
    EXPECT_EQ(fileErrorMessage(GetParam().error, GetParam().access), GetParam().message);
}

// ENOENT reads as "File not found" only when reading; when writing, the same error means the path
// cannot name a new file, so it reads "Invalid filename". Errors without a text of their own come
// back as "I/O error" followed by the errno number, as the EIO and EINTR rows show.
INSTANTIATE_TEST_SUITE_P(
    Table, FileErrorMessage,
    testing::Values(ErrnoCase{ENOENT, FileAccess::Reading, "File not found"},
                    ErrnoCase{ENOENT, FileAccess::Writing, "Invalid filename"},
                    ErrnoCase{ENOTDIR, FileAccess::Reading, "Invalid filename"},
                    ErrnoCase{ENAMETOOLONG, FileAccess::Writing, "Invalid filename"},
                    ErrnoCase{EMFILE, FileAccess::Reading, "Too many open files"},
                    ErrnoCase{ENFILE, FileAccess::Writing, "Too many open files"},
                    ErrnoCase{EACCES, FileAccess::Reading, "File access denied"},
                    ErrnoCase{EPERM, FileAccess::Writing, "File access denied"},
                    ErrnoCase{EROFS, FileAccess::Writing, "File access denied"},
                    ErrnoCase{EISDIR, FileAccess::Reading, "File access denied"},
                    ErrnoCase{ENOSPC, FileAccess::Writing, "Disk full"},
                    ErrnoCase{EIO, FileAccess::Reading, "I/O error 5"},
                    ErrnoCase{EINTR, FileAccess::Writing, "I/O error 4"},
                    // A quota that is exceeded is a full disk to the user.
                    ErrnoCase{EDQUOT, FileAccess::Writing, "Disk full"},
                    // A loop of links names no file.
                    ErrnoCase{ELOOP, FileAccess::Reading, "Invalid filename"},
                    ErrnoCase{ELOOP, FileAccess::Writing, "Invalid filename"}));

}  // namespace
}  // namespace dmg::test
