#include "core/contact_backup.h"
#include "core/contact_backup_choice.h"
#include "platform/ansi_codec.h"
#include "support/test_db.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Which text backup the advice names as the newest and which older one as
// holding many more, by the files' times and, where these are too close to
// tell, by the order the program writes them in.
struct Copy {
    const char* name;  // in the data folder
    int contacts;
    int secondsOld;
};
struct ChoiceCase {
    const char* name;
    std::vector<Copy> copies;
    const char* newest;  // nullptr: none
    const char* fuller;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class TextBackupChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(TextBackupChoiceTest, NamesTheNewestAndOneThatHoldsManyMore)
{
    TestFolder folder;
    const QDateTime now = QDateTime::currentDateTime();
    for (const Copy& c : GetParam().copies) {
        QString text = BirthBackupTitles().join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        for (int i = 0; i < c.contacts; ++i)
            text += QStringLiteral("名%1\t客户\r\n").arg(i);
        QFile f(folder.path(QString::fromUtf8(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToAnsi(text));
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(now.addSecs(-c.secondsOld), QFileDevice::FileModificationTime));
    }
    const TextBackupChoice choice = ChooseContactTextBackup(folder.root());
    const auto nameOf = [](const std::optional<TextBackupCopy>& copy) {
        return copy ? QFileInfo(copy->path).fileName() : QString();
    };
    EXPECT_EQ(nameOf(choice.newest), QString::fromUtf8(GetParam().newest ? GetParam().newest : ""));
    EXPECT_EQ(nameOf(choice.fuller), QString::fromUtf8(GetParam().fuller ? GetParam().fuller : ""));
    if (choice.newest) {
        EXPECT_EQ(choice.newest->time.toSecsSinceEpoch(), QFileInfo(choice.newest->path).lastModified().toSecsSinceEpoch());
        EXPECT_EQ(choice.newest->contacts, BirthBackupContacts(choice.newest->path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBackupChoiceTest,
    testing::Values(
        ChoiceCase{"none", {}, nullptr, nullptr},
        ChoiceCase{"title_lines_only", {{"生日自动备份1.txt", 0, 0}, {"生日自动备份2_新.txt", 0, 0}}, nullptr, nullptr},
        ChoiceCase{"by_time", {{"生日自动备份1.txt", 30, 100}, {"生日自动备份2.txt", 30, 50}}, "生日自动备份2.txt", nullptr},
        // A newer file without a contact is passed over.
        ChoiceCase{"newer_one_empty", {{"生日自动备份1.txt", 30, 100}, {"生日自动备份2.txt", 0, 1}}, "生日自动备份1.txt",
                   nullptr},
        ChoiceCase{"beside_newer", {{"生日自动备份1.txt", 30, 100}, {"生日自动备份1_新.txt", 5, 50}}, "生日自动备份1_新.txt",
                   "生日自动备份1.txt"},
        // The list grew back: the turn's file was written after its …_新.txt.
        ChoiceCase{"turn_file_written_again", {{"生日自动备份1.txt", 16, 50}, {"生日自动备份1_新.txt", 5, 100}},
                   "生日自动备份1.txt", nullptr},
        // Many more: more than twice as many and at least 10 more.
        ChoiceCase{"not_many_more", {{"生日自动备份1.txt", 14, 100}, {"生日自动备份2.txt", 5, 50}}, "生日自动备份2.txt",
                   nullptr},
        ChoiceCase{"not_twice", {{"生日自动备份1.txt", 40, 100}, {"生日自动备份2.txt", 20, 50}}, "生日自动备份2.txt",
                   nullptr},
        ChoiceCase{"newest_of_the_fuller",
                   {{"生日自动备份1.txt", 40, 300}, {"生日自动备份2.txt", 60, 400}, {"生日自动备份3.txt", 5, 50}},
                   "生日自动备份3.txt", "生日自动备份1.txt"},
        // Times too close to tell: the order of the turns, 1 … 5, 0, 1.
        ChoiceCase{"close_next_turn", {{"生日自动备份3.txt", 30, 10}, {"生日自动备份2.txt", 30, 9}}, "生日自动备份3.txt",
                   nullptr},
        ChoiceCase{"close_turn_0_after_5", {{"生日自动备份.txt", 30, 10}, {"生日自动备份5.txt", 30, 9}}, "生日自动备份.txt",
                   nullptr},
        ChoiceCase{"close_turn_1_after_0", {{"生日自动备份1.txt", 30, 10}, {"生日自动备份.txt", 30, 9}}, "生日自动备份1.txt",
                   nullptr},
        ChoiceCase{"close_beside_after_its_turn", {{"生日自动备份1_新.txt", 5, 10}, {"生日自动备份1.txt", 30, 9}},
                   "生日自动备份1_新.txt", "生日自动备份1.txt"},
        // A chain of close times is one span.
        ChoiceCase{"close_chain",
                   {{"生日自动备份2.txt", 30, 12}, {"生日自动备份3.txt", 30, 11}, {"生日自动备份4.txt", 30, 10},
                    {"生日自动备份1.txt", 30, 13}},
                   "生日自动备份4.txt", nullptr},
        // A copy of the whole folder: every turn at one time; the files
        // written beside theirs after the cut are the latest.
        ChoiceCase{"all_turns_at_one_time_after_a_cut",
                   {{"生日自动备份.txt", 40, 5}, {"生日自动备份1.txt", 40, 5}, {"生日自动备份2.txt", 40, 5},
                    {"生日自动备份3.txt", 40, 5}, {"生日自动备份4.txt", 40, 5}, {"生日自动备份5.txt", 40, 5},
                    {"生日自动备份2_新.txt", 8, 5}, {"生日自动备份3_新.txt", 8, 5}},
                   "生日自动备份3_新.txt", "生日自动备份.txt"}),
    [](const testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST(TextBackupChoice, CountAndTimeToTheSecond)
{
    const TextBackupCopy copy{QStringLiteral("/d/生日自动备份1.txt"), 2400, QDateTime(QDate(2026, 5, 1), QTime(8, 30, 12))};
    EXPECT_EQ(TextBackupCountAndTime(copy), QStringLiteral("(存有2400个联系人,备份于2026-05-01 08:30:12)"));
}

}  // namespace
