#include "contact_backup_choice.h"

#include "contact_backup.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <iterator>

namespace {

struct Candidate {
    TextBackupCopy copy;
    int turn = 0;
    bool beside = false;  // the …_新.txt of its turn
};

// The turn a run writes after `turn`: 1 … 5, then 0, then 1 again.
int nextTurn(int turn) { return turn == 5 ? 0 : turn + 1; }

const Candidate* newestOf(QList<const Candidate*> all)
{
    if (all.isEmpty())
        return nullptr;
    std::stable_sort(all.begin(), all.end(),
                     [](const Candidate* a, const Candidate* b) { return a->copy.time > b->copy.time; });
    // The files written close to the newest one, each within the span of
    // the one before: their times do not tell their order.
    QList<const Candidate*> close{all.first()};
    for (qsizetype i = 1; i < all.size() && all[i]->copy.time.msecsTo(all[i - 1]->copy.time) <= kSameBackupTimeMs; ++i)
        close << all[i];
    if (close.size() == 1)
        return close.first();
    const auto has = [&close](int turn, bool beside) {
        return std::any_of(close.cbegin(), close.cend(),
                           [=](const Candidate* c) { return c->turn == turn && (!beside || c->beside); });
    };
    // The last write of a run is a turn whose next turn is not among them.
    // When every turn is (a copy of the folder), the …_新.txt files are the
    // latest writes, the program writes them only once the list was cut: the
    // last of them, in the same way.
    const auto those = [&close](const auto& keep) {
        QList<const Candidate*> out;
        std::copy_if(close.cbegin(), close.cend(), std::back_inserter(out), keep);
        return out;
    };
    QList<const Candidate*> heads = those([&](const Candidate* c) { return !has(nextTurn(c->turn), false); });
    if (heads.isEmpty())
        heads = those([&](const Candidate* c) { return c->beside && !has(nextTurn(c->turn), true); });
    if (heads.isEmpty())
        heads = those([](const Candidate* c) { return c->beside; });
    if (heads.isEmpty())
        heads = close;
    // The newest of them; of one turn, its …_新.txt, written after the file.
    const Candidate* newest = heads.first();
    if (!newest->beside && has(newest->turn, true))
        for (const Candidate* c : heads)
            if (c->turn == newest->turn && c->beside)
                return c;
    return newest;
}

}  // namespace

TextBackupChoice ChooseContactTextBackup(const QString& dir)
{
    return ChooseContactTextBackupOf(QDir(dir).filePath(QStringLiteral("生日自动备份.txt")));
}

TextBackupChoice ChooseContactTextBackupOf(const QString& base)
{
    QList<Candidate> found;
    for (int turn = 0; turn <= 5; ++turn) {
        const QString file = BirthBackupFileOfTurn(base, turn);
        for (const QString& path : {file, BirthBackupBeside(file)}) {
            const QFileInfo f(path);
            if (!f.isFile())
                continue;
            const int contacts = BirthBackupContacts(path);
            if (contacts > 0)
                found.append({{path, contacts, f.lastModified()}, turn, path != file});
        }
    }
    QList<const Candidate*> all;
    for (const Candidate& c : found)
        all << &c;
    TextBackupChoice choice;
    const Candidate* newest = newestOf(all);
    if (!newest)
        return choice;
    choice.newest = newest->copy;
    QList<const Candidate*> fuller;
    for (const Candidate* c : all)
        if (HoldsManyMoreContacts(c->copy.contacts, newest->copy.contacts))
            fuller << c;
    if (const Candidate* c = newestOf(fuller))
        choice.fuller = c->copy;
    return choice;
}

QString TextBackupCountAndTime(const TextBackupCopy& copy)
{
    return QStringLiteral("(存有") + QString::number(copy.contacts) + QStringLiteral("个联系人,备份于") +
           copy.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(')');
}
