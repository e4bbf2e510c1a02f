#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "tests/properties/EditorDriver.h"
#include "tests/properties/RandomImages.h"
#include "tests/properties/SystemMessages.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/SampleImage.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using hitbox::CornerKind;
using hitbox::HitBoxView;

constexpr int kOperations = 10000;
constexpr int kGoodFiles = 6;
constexpr int kOddFiles = 2;
constexpr int kSaveTargets = 3;

// What the error box may show while the editor works on these files: the arithmetic of odd
// values and tiny windows, a short file, a save into a missing folder or onto a folder or FIFO.
bool isExpectedError(const QString& shown) {
    for (const std::string_view message :
         {text::kIntegerOverflow, text::kDivisionByZero, text::kInvalidFloat, text::kFloatOverflow,
          text::kFloatDivisionByZero, text::kReadBeyondEnd, text::kInvalidFilename,
          text::kFileAccessDenied}) {
        if (shown.toStdString() == AsErrorBoxText(message)) {
            return true;
        }
    }
    return false;
}

bool isExpectedMessage(const QString& shown) {
    return shown == "Save cancelled..." || shown.endsWith(" saved...") ||
           shown.endsWith(" does not exist..");
}

// The offscreen platform cannot raise windows or grab the keyboard for the view menu, and says
// so on every try; thousands of those lines would hide what matters.
QtMessageHandler qtDefaultHandler = nullptr;

void quietOffscreenNotices(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (!message.startsWith("This plugin does not support")) {
        qtDefaultHandler(type, context, message);
    }
}

long residentMebibytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6)) / 1024;
        }
    }
    return -1;
}

// The files the soak loads and saves, and what each must hold: nothing but a save may change a
// file, and a save only the one it was given.
class SoakFiles {
  public:
    explicit SoakFiles(std::mt19937& random) {
        for (int i = 0; i < kGoodFiles; ++i) {
            put("good" + std::to_string(i) + ".dat",
                bytesOf(RandomImage(random, {.inUseShare = 0.7})));
        }
        for (int i = 0; i < kOddFiles; ++i) {
            put("odd" + std::to_string(i) + ".dat",
                bytesOf(RandomImage(random, {.inUseShare = 0.7, .oddSingleShare = 0.01})));
        }
        // Coordinates whose pixels overflow, and values whose products no single holds.
        put("far.dat", bytesOf(RandomImage(random, {.inUseShare = 0.7, .finiteRange = 2e5f})));
        put("huge.dat", bytesOf(RandomImage(random, {.inUseShare = 0.7, .finiteRange = 1e38f})));
        Bytes longFile = bytesOf(RandomImage(random, {}));
        longFile.resize(3000, 0xA5);
        put("long.dat", longFile);
        put("short.dat", Bytes(kImageSize - 1, 0x11));
        put("empty.dat", {});
        // Names that are no damage file: a folder, a FIFO (whose read would hang), nothing.
        std::filesystem::create_directory(folder.path("folder.dat"));
        mkfifo(folder.path("fifo.dat").c_str(), 0644);
        std::filesystem::create_symlink("good0.dat", folder.path("link.dat"));
        names_.insert(names_.end(), {"folder.dat", "fifo.dat", "link.dat", "missing.dat"});
    }

    std::string path(const std::string& name) const { return folder.path(name); }
    const std::string& anyName(std::mt19937& random) const {
        return names_[static_cast<std::size_t>(
            RandomBetween(random, 0, static_cast<int>(names_.size()) - 1))];
    }
    // A save through the link writes the file it names and leaves the link in place.
    void saved(const std::string& name, const DamageImage& image) {
        expected_[name == "link.dat" ? "good0.dat" : name] = bytesOf(image);
    }

    // The first file whose bytes are not what they should be, or a stray one.
    std::optional<std::string> firstUnexpectedFile() const {
        std::vector<std::string> names{"folder.dat", "fifo.dat", "link.dat"};
        if (!std::filesystem::is_symlink(folder.path("link.dat")) ||
            !std::filesystem::is_fifo(folder.path("fifo.dat")) ||
            !std::filesystem::is_directory(folder.path("folder.dat"))) {
            return "a save replaced the link, the FIFO or the folder";
        }
        for (const auto& [name, bytes] : expected_) {
            names.push_back(name);
            if (folder.read(name) != bytes) {
                return name + " changed";
            }
        }
        std::sort(names.begin(), names.end());
        if (folder.entries() != names) {
            return "the folder holds other files than it should";
        }
        return std::nullopt;
    }

    TempFolder folder{"dmgsoak", Storage::Memory};

  private:
    void put(const std::string& name, const Bytes& bytes) {
        folder.write(name, bytes);
        expected_[name] = bytes;
        names_.push_back(name);
    }

    std::map<std::string, Bytes> expected_;
    std::vector<std::string> names_;
};

class EditorSoak : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        qtDefaultHandler = qInstallMessageHandler(quietOffscreenNotices);
    }
    static void TearDownTestSuite() { qInstallMessageHandler(qtDefaultHandler); }

    QPoint randomPixel() {
        const QPoint size = editor.viewerSize();
        return QPoint(RandomBetween(random, -5, size.x() + 5),
                      RandomBetween(random, -5, size.y() + 5));
    }

    // Mostly on a corner or point of a record in use, so that something is dragged.
    QPoint pressPlace() {
        const int n = RandomBetween(random, 1, kRecordCount);
        if (editor.document.working().record(n).isInUse() && RandomChance(random, 0.8)) {
            const auto kind = static_cast<CornerKind>(RandomBetween(random, 1, 3));
            if (const std::optional<QPoint> at = editor.pixelOf(n, kind)) {
                return *at;
            }
        }
        return randomPixel();
    }

    void drag() {
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton,
                                           Qt::RightButton};
        const Qt::MouseButton button = buttons[RandomBetween(random, 0, 3)];
        QPoint at = pressPlace();
        editor.press(at, button);
        for (int moves = RandomBetween(random, 0, 3); moves > 0; --moves) {
            at += QPoint(RandomBetween(random, -40, 40), RandomBetween(random, -40, 40));
            editor.moveTo(at, button);
        }
        editor.release(at, button);
    }

    void load() {
        if (RandomChance(random, 0.1)) {
            editor.load(std::nullopt);
            return;
        }
        editor.load(files.path(files.anyName(random)));
    }

    void save() {
        switch (RandomBetween(random, 0, 9)) {
            case 0:
                editor.save(std::nullopt);
                return;
            case 1: {
                // Places no file can be saved to: a missing folder, a folder, a FIFO.
                const char* const refused[] = {"no folder/00damage.dat", "folder.dat", "fifo.dat"};
                editor.save(files.path(refused[RandomBetween(random, 0, 2)]));
                return;
            }
            case 2:
                // Over a file that was loaded from, or through a link: the user means to change
                // that file.
                saveAs(RandomChance(random, 0.3)
                           ? std::string("link.dat")
                           : "good" + std::to_string(RandomBetween(random, 0, kGoodFiles - 1)) +
                                 ".dat");
                return;
            default:
                saveAs("saved" + std::to_string(RandomBetween(random, 0, kSaveTargets - 1)) +
                       ".dat");
        }
    }

    void saveAs(const std::string& name) {
        editor.save(files.path(name));
        files.saved(name, editor.document.working());
    }

    void scale() {
        const int top = RandomBetween(random, 1, kRecordCount);
        const int left = RandomBetween(random, 1, kColumnCount);
        editor.scale({left, top, RandomBetween(random, left, kColumnCount),
                      RandomBetween(random, top, kRecordCount)},
                     RandomBetween(random, 1, 400));
    }

    void resize() {
        // Mostly back to the designed size; now and then so low that the unit becomes 0.
        if (RandomChance(random, 0.5)) {
            editor.resizeViewer(500, 500);
        } else {
            editor.resizeViewer(RandomBetween(random, 1, 520), RandomBetween(random, 1, 520));
        }
    }

    // One random command; returns what it was, for the failure message. Refilling the grid is
    // the costliest step by far, and every release and reset does it: their share keeps the
    // sanitizer build's run near a minute.
    std::string operate() {
        const int choice = RandomBetween(random, 0, 99);
        if (choice < 10) {
            load();
            return "load";
        }
        if (choice < 16) {
            save();
            return "save";
        }
        if (choice < 36) {
            scale();
            return "scale";
        }
        if (choice < 58) {
            drag();
            return "drag";
        }
        if (choice < 78) {
            editor.moveTo(randomPixel(), Qt::NoButton);
            return "hover";
        }
        if (choice < 81) {
            editor.resetFromMainWindow();
            return "reset";
        }
        if (choice < 84) {
            editor.resetFromViewer();
            return "viewer reset";
        }
        if (choice < 90) {
            editor.chooseView(static_cast<HitBoxView>(RandomBetween(random, 0, 2)));
            return "view";
        }
        if (choice < 96) {
            editor.zoom(RandomBetween(random, 1, 150));
            return "zoom";
        }
        if (choice < 98) {
            resize();
            return "resize";
        }
        editor.viewer->drawit->click();
        return "draw";
    }

    std::mt19937 random{20240601};
    SoakFiles files{random};
    EditorDriver editor;
    GridWatch grid;
};

TEST_F(EditorSoak, TenThousandCommandsKeepGridFilesAndMessagesRight) {
    ASSERT_EQ(editor.takeErrors(), QStringList()) << "start-up";
    // Until the first load the grid's data cells are empty, whatever the zero image holds.
    editor.load(files.path("good0.dat"));
    ASSERT_EQ(editor.takeErrors(), QStringList()) << "first load";
    const long rssStart = residentMebibytes();
    std::map<std::string, int> errorCounts;
    for (int i = 0; i < kOperations; ++i) {
        const std::string operation = operate();
        SCOPED_TRACE("operation " + std::to_string(i) + ", " + operation);
        const std::optional<std::string> mismatch =
            grid.firstMismatch(*editor.form->dmgdat, editor.document.working());
        ASSERT_EQ(mismatch, std::nullopt);
        for (const QString& error : editor.takeErrors()) {
            ASSERT_TRUE(isExpectedError(error)) << error.toStdString();
            ++errorCounts[error.toStdString()];
        }
        for (const QString& message : editor.takeMessages()) {
            ASSERT_TRUE(isExpectedMessage(message)) << message.toStdString();
        }
        if (operation == "load" || operation == "save") {
            ASSERT_EQ(files.firstUnexpectedFile(), std::nullopt);
        }
    }
    const long rssEnd = residentMebibytes();
    std::printf("soak: %d operations, rss start %ld MiB, end %ld MiB\n", kOperations, rssStart,
                rssEnd);
    for (const auto& [error, count] : errorCounts) {
        std::printf("soak: %d x %s\n", count, error.c_str());
    }
    std::printf("soak: %d grid checks skipped for a signalling NaN\n", grid.skipped());
}

}  // namespace
}  // namespace dmg::test
