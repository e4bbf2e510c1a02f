// The viewer's file dialog for mesh files, answered as a user would: a file chosen, the up axis and
// the scale set in its two fields of its own.

#include "hitbox/UnderlayDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "data/Error.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using exchange::UpAxis;
using hitbox::UnderlayDialog;
using hitbox::UnderlayRequest;

// What the user does in the dialog once it is open; a dialog that never opens fails the test.
void answerDialog(const std::function<void(QFileDialog&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog open";
            return;
        }
        answer(*dialog);
    });
}

// Sets the up axis field to its entry text and the scale field to scale, chooses the file and
// presses Open.
void choose(QFileDialog& dialog, const QString& file, const QString& up, const QString& scale) {
    auto* axis = dialog.findChild<QComboBox*>("upAxis");
    auto* field = dialog.findChild<QLineEdit*>("scale");
    ASSERT_NE(axis, nullptr);
    ASSERT_NE(field, nullptr);
    const int entry = axis->findText(up);
    ASSERT_NE(entry, -1) << up.toStdString();
    axis->setCurrentIndex(entry);
    field->setText(scale);
    dialog.selectFile(file);
    static_cast<QDialog&>(dialog).accept();  // Open, as QFileDialog does it
}

struct DialogCase {
    const char* name;
    const char* up;
    const char* scale;
    std::optional<UpAxis> expectedUp;
    float expectedScale;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class UnderlayDialogTest : public ::testing::TestWithParam<DialogCase> {
  protected:
    void SetUp() override { folder.write("plane.fbx", "not read by the dialog"); }
    QString file() const { return qtPath(folder.path("plane.fbx")); }

    TempFolder folder{"underlaydialog"};
    QWidget viewer;
    UnderlayDialog dialog{viewer};
};

TEST_P(UnderlayDialogTest, GivesTheChosenFileWithItsAxisAndScale) {
    const DialogCase& param = GetParam();
    answerDialog([&](QFileDialog& open) { choose(open, file(), param.up, param.scale); });
    const std::optional<UnderlayRequest> request = dialog.chooseUnderlay();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->path, file());
    EXPECT_EQ(request->placement.up, param.expectedUp);
    EXPECT_EQ(request->placement.scale, param.expectedScale);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnderlayDialogTest,
    ::testing::Values(DialogCase{"AsItOpens", "By the file's format", "1", std::nullopt, 1.0f},
                      DialogCase{"YUp", "Y", "1", UpAxis::Y, 1.0f},
                      DialogCase{"ZUpInCentimetres", "Z", "0.01", UpAxis::Z, 0.01f},
                      DialogCase{"Enlarged", "By the file's format", "2.5", std::nullopt, 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnderlayDialogTest, OpensWithTheFormatsRuleAndScaleOne) {
    answerDialog([&](QFileDialog& open) {
        auto* axis = open.findChild<QComboBox*>("upAxis");
        auto* scale = open.findChild<QLineEdit*>("scale");
        ASSERT_NE(axis, nullptr);
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(axis->currentText(), "By the file's format");
        EXPECT_EQ(scale->text(), "1");
        open.reject();
    });
    EXPECT_FALSE(dialog.chooseUnderlay().has_value());  // a cancel
}

TEST_F(UnderlayDialogTest, AScaleThatIsNoNumberAboveZeroIsAnError) {
    for (const char* scale : {"0", "-1", "x", "inf"}) {
        answerDialog([&](QFileDialog& open) { choose(open, file(), "Z", scale); });
        try {
            dialog.chooseUnderlay();
            ADD_FAILURE() << "scale " << scale << " was taken";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("The scale must be a number above 0, not \"") + scale + "\"");
        }
    }
}

}  // namespace
}  // namespace dmg::test
