// The four file choosers: which dialog, folder, filters and suffix each asks
// the dialog service for, and what comes back.
#include "core/file_dialogs.h"

#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One row pairs a chooser call with the request the fake dialog service should have recorded for
// it. Both tests below walk the same table: the first queues a path, runs the call and compares
// the recorded request field by field, the second queues an empty answer and looks at the returned
// text alone. The call is stored as a function so that it runs after the test has prepared the
// fakes.
struct DialogCase {
    const char* name;
    std::function<QString()> call;
    bool save;
    QString folder;
    QString filters;
    QString suffix;
};

const QString kProgram = QStringLiteral("/opt/natus5");

// Builds the table anew for each test. The open rows capture by value because music is a local
// that is gone when the call runs. The mode -1 save row expects the same text-file filter as mode
// 2, and "open txt" starts in the process's current folder, not in kProgram.
std::vector<DialogCase> cases()
{
    const QString music = QStringLiteral("/music");
    const QString tabText = QStringLiteral("文本文件(制表符分割)(*.txt)");
    return {
        {"open 0", [=] { return MyOpenFileDlg(nullptr, 0, QStringLiteral("t"), music); }, false, music, tabText,
         QStringLiteral("txt")},
        {"open 1", [=] { return MyOpenFileDlg(nullptr, 1, QStringLiteral("t"), music); }, false, music,
         QStringLiteral("*.mp3 (*.mp3);;*.wav (*.wav);;*.mid (*.mid)"), QStringLiteral("mp3")},
        {"open 2", [=] { return MyOpenFileDlg(nullptr, 2, QStringLiteral("t"), music); }, false, music,
         QStringLiteral("v4.x生日数据库文件(natus4.mdb) (*.mdb)"), QStringLiteral("mdb")},
        {"open 3", [=] { return MyOpenFileDlg(nullptr, 3, QStringLiteral("t"), music); }, false, music,
         QStringLiteral("v5.x生日数据库文件(natus5.db) (*.db)"), QStringLiteral("db")},
        {"open 4", [=] { return MyOpenFileDlg(nullptr, 4, QStringLiteral("t"), music); }, false, music,
         QStringLiteral("*.* (*)"), QStringLiteral("*")},
        {"open 5", [=] { return MyOpenFileDlg(nullptr, 5, QStringLiteral("t"), music); }, false, music,
         QStringLiteral("Excel文件(*.xlsx *.xls)"), QStringLiteral("xlsx")},
        {"save 0", [] { return MySaveFileDlg(nullptr, 0, QStringLiteral("t")); }, true, kProgram,
         QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("xlsx")},
        {"save 1", [] { return MySaveFileDlg(nullptr, 1, QStringLiteral("t")); }, true, kProgram,
         QStringLiteral("Excel文件(*.xlsx);;") + tabText, QStringLiteral("xlsx")},
        {"save 2", [] { return MySaveFileDlg(nullptr, 2, QStringLiteral("t")); }, true, kProgram,
         QStringLiteral("文本文件(*.txt)"), QStringLiteral("txt")},
        {"save -1", [] { return MySaveFileDlg(nullptr, -1, QStringLiteral("t")); }, true, kProgram,
         QStringLiteral("文本文件(*.txt)"), QStringLiteral("txt")},
        {"save txt", [] { return MySaveTxtDlg(nullptr, QStringLiteral("t")); }, true, kProgram, tabText,
         QStringLiteral("txt")},
        {"open txt", [] { return MyOpenTxtDlg(nullptr, QStringLiteral("t")); }, false, QDir::currentPath(),
         QStringLiteral("文本文件(*.txt)"), QStringLiteral("txt")},
    };
}

TEST(FileDialogs, EachChooserAsksForItsDialog)
{
    // The save choosers take no folder argument, so the folder their rows expect has to come from
    // the fake system service. It must be set before the first call.
    fakes().system.dir = kProgram;
    for (const DialogCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // The fake keeps its record from row to row; without clearing it the count of one below
        // would fail from the second row on.
        fakes().fileDialogs.calls.clear();
        fakes().fileDialogs.answers = {QStringLiteral("/data/chosen.file")};
        EXPECT_EQ(c.call(), QStringLiteral("/data/chosen.file"));
        // Stops the test here on a wrong count, since first() needs a non-empty list.
        ASSERT_EQ(fakes().fileDialogs.calls.size(), 1);
        const FakeFileDialogs::Call& d = fakes().fileDialogs.calls.first();
        EXPECT_EQ(d.save, c.save);
        EXPECT_EQ(d.title, QStringLiteral("t"));
        EXPECT_EQ(d.folder, c.folder);
        EXPECT_EQ(d.filters, c.filters);
        EXPECT_EQ(d.suffix, c.suffix);
    }
}

TEST(FileDialogs, CancellingAnyChooserGivesAnEmptyText)
{
    // An empty answer stands for a cancelled dialog. The program folder is not set because the
    // requested folder is not checked here.
    for (const DialogCase& c : cases()) {
        SCOPED_TRACE(c.name);
        fakes().fileDialogs.answers = {QString()};
        EXPECT_EQ(c.call(), QString());
    }
}

}  // namespace
