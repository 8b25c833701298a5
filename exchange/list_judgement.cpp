#include "list_judgement.h"
#include "export_columns.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The columns a line typed by hand across the sheet's first cells fills:
// the name, the category and the department.
constexpr uint64_t kFirstThree = 0b111;

bool filledAt(const ImportRecord& r, int column) { return (r.filled >> column) & 1U; }
// Its column of a date or a card number holds a value of the kind, not words alone.
bool holdsValue(const ImportRecord& r, int column) { return filledAt(r, column) && ((r.wordsOnly >> column) & 1U) == 0; }

class Judge {
public:
    Judge(std::deque<ImportRecord>& records, const ListShape& shape) : records_(records), shape_(shape)
    {
        // What each row holds, weighed once.
        facts_.reserve(records_.size());
        int owning = 0;
        for (const ImportRecord& r : records_) {
            facts_.push_back(uint8_t((HoldsWhatPersonsHold(r) ? kHolds : 0) | (HoldsAPersonsOwn(r) ? kOwn : 0)));
            owning += r.doubt == RowDoubt::None && facts_.back() != 0 ? 1 : 0;
        }
        // The categories and departments of the people: of those that hold
        // what persons hold where there are some, so that a heading each
        // page repeats shares none with itself; else of every row of more
        // values but those right above a row of titles repeated.
        std::vector<bool> aboveTitles(records_.size());
        for (const size_t at : shape_.pageTitles)
            if (at > 0 && at <= records_.size())
                aboveTitles[at - 1] = true;
        for (size_t i = 0; i < records_.size(); ++i) {
            const ImportRecord& r = records_[i];
            if (r.doubt != RowDoubt::None || r.values < 2 || (owning >= 3 ? facts_[i] == 0 : bool(aboveTitles[i])))
                continue;
            for (const int c : {kColType, kColClass})
                if (!r.columns.view(c).isEmpty() && r.columns.view(c) != u"其他")
                    ++kinds_[r.columns.view(c)];
        }
        // Whether most people hold a phone, a date or a card, of the rows
        // listed ticked: a line typed across the first three cells that
        // reads as no person in any way is no person to count, however many
        // a footer holds.
        // The program's own export is such a list whatever its contacts
        // hold: a row it did not write is weighed against its rows.
        int count = 0, holding = 0, exported = 0;
        for (size_t i = 0; i < records_.size(); ++i) {
            const ImportRecord& r = records_[i];
            if (r.doubt != RowDoubt::None || (r.values > 1 && (r.filled & ~kFirstThree) == 0 && !person(i, true)))
                continue;
            ++count;
            holding += facts_[i] & kHolds ? 1 : 0;
            exported += r.exported ? 1 : 0;
        }
        persons_ = (holding >= 2 && holding * 2 > count) || (exported >= 2 && exported * 2 > count);
        // Whether most rows of more values are named as persons are, where
        // it counts.
        int wide = 0, named = 0;
        for (const ImportRecord& r : records_)
            if (!persons_ && r.doubt == RowDoubt::None && r.values > 1) {
                ++wide;
                named += ReadsAsPersonName(r.columns.view(kColName)) ? 1 : 0;
            }
        namedList_ = named * 2 > wide;
    }

    void run()
    {
        const size_t n = records_.size();
        if (!shape_.contactSeen)
            namesAlone();
        pageHeadings();
        // Above the first person under the titles: the list's heading.
        size_t first = shape_.firstAfterTitles;
        for (; first < n; ++first) {
            ImportRecord& r = records_[first];
            if (r.doubt != RowDoubt::None)
                continue;
            if (person(first))
                break;
            if (r.values == 1 && personFollows(first))
                mark(r, RowDoubt::Group, RowWhy::GroupTitle);
            else
                mark(r, RowDoubt::Heading, RowWhy::BeforePeople);
        }
        // Under the last person: the footer, however wide each of its lines.
        size_t last = n;
        while (last > first) {
            ImportRecord& r = records_[last - 1];
            if (r.doubt == RowDoubt::Group && (r.values > 1 || CountsGroup(r.columns.view(kColName)))) {
                mark(r, RowDoubt::Total, RowWhy::GroupCount);
            } else if (r.doubt == RowDoubt::None) {
                if (person(last - 1))
                    break;
                mark(r, RowDoubt::Note, RowWhy::AfterPeople);
            }
            --last;
        }
        // Between people who hold a phone, a date or a card.
        if (persons_)
            for (size_t i = first + 1; i + 1 < last; ++i) {
                ImportRecord& r = records_[i];
                if (r.doubt != RowDoubt::None || person(i))
                    continue;
                if (r.values == 1)
                    mark(r, personFollows(i) ? RowDoubt::Group : RowDoubt::Note,
                         personFollows(i) ? RowWhy::GroupTitle : RowWhy::BetweenPeople);
                else if ((r.filled & ~kFirstThree) == 0)
                    mark(r, RowDoubt::Note, RowWhy::BetweenPeople);
            }
        if (persons_)
            for (size_t i = 0; i < n; ++i)
                records_[i].thin = records_[i].doubt == RowDoubt::None && !records_[i].exported && facts_[i] == 0;
    }

private:
    static void mark(ImportRecord& r, RowDoubt doubt, RowWhy why)
    {
        r.doubt = doubt;
        r.why = why;
    }

    // A row that reads as a person by what it holds or by its name. Where
    // most of the list's people hold no phone, date or card, a name alone
    // is one too, and so is a row with a value past the first three
    // columns, and any row where the names are mostly no persons' (a list
    // of firms): such a list is told by no phone.
    bool person(size_t i, bool strict = false) const
    {
        const ImportRecord& r = records_[i];
        if (r.exported || facts_[i] != 0)
            return true;
        const QStringView type = r.columns.view(kColType), cls = r.columns.view(kColClass);
        if (kinds_.value(type) > 1 || kinds_.value(cls) > 1 || (type != u"其他" && NamesAKind(type)))
            return true;
        // A remark of its own, not values kept there.
        if (!r.beizhu.isEmpty() && r.keptValues == 0)
            return true;
        if (ReadsAsPersonName(r.columns.view(kColName)))
            return true;
        return !strict && !persons_ && (r.values == 1 || (r.filled & ~kFirstThree) != 0 || !namedList_);
    }

    // The record after `i` is the row right below it, and a person.
    bool personFollows(size_t i) const
    {
        if (i + 1 >= records_.size())
            return false;
        const ImportRecord& next = records_[i + 1];
        return next.row == records_[i].row + 1 && next.doubt == RowDoubt::None && person(i + 1);
    }

    // In a list of names alone a group's word is a name; only a count is not.
    void namesAlone()
    {
        const size_t n = records_.size();
        for (size_t i = 0; i < n; ++i) {
            ImportRecord& r = records_[i];
            if (r.doubt == RowDoubt::Group && r.values == 1) {
                if (CountsGroup(r.columns.view(kColName)))
                    mark(r, RowDoubt::Total, RowWhy::Total);
                else
                    mark(r, RowDoubt::None, RowWhy::None);
            }
        }
    }

    // Above each row of titles repeated further down, up to the person
    // above it: that page's heading, where only a row as the export writes
    // it is a contact. A row named as a row of the first page's heading is
    // that heading again, whatever it holds (丽人坊 | 第2页 | … | 2024-05-01).
    void pageHeadings()
    {
        QSet<QStringView> firstHeading;
        for (size_t i = 0; i < std::min(shape_.firstAfterTitles, records_.size()); ++i)
            if (records_[i].doubt == RowDoubt::Heading)
                firstHeading.insert(records_[i].columns.view(kColName));
        // Each page's heading lies under the titles of the page before it.
        size_t from = shape_.firstAfterTitles;
        for (const size_t at : shape_.pageTitles)
            for (size_t i = std::min(at, records_.size()), top = std::exchange(from, std::max(from, i)); i-- > top;) {
                ImportRecord& r = records_[i];
                if (r.exported ||
                    (r.doubt == RowDoubt::None && person(i, true) && !firstHeading.contains(r.columns.view(kColName))))
                    break;
                if (r.doubt == RowDoubt::None || r.doubt == RowDoubt::Note)
                    mark(r, RowDoubt::Heading, RowWhy::PageHeading);
            }
    }

    std::deque<ImportRecord>& records_;
    const ListShape& shape_;
    enum : uint8_t { kHolds = 1, kOwn = 2 };
    std::vector<uint8_t> facts_;  // of each record: HoldsWhatPersonsHold, HoldsAPersonsOwn
    QHash<QStringView, int> kinds_;  // categories and departments of the people, "其他" aside
    bool persons_ = false;           // most people hold a phone, a date or a card
    bool namedList_ = false;         // most rows of more values are named as persons are
};

}  // namespace

bool HoldsWhatPersonsHold(const ImportRecord& r)
{
    const PreviewCells& c = r.columns;
    // A phone or a date whose value cannot be read is not judged.
    constexpr uint64_t phonesAndDates = 1U << kColMobile | 1U << kColOther | 1U << kColBirth | 1U << kColWedding;
    if ((r.unread & phonesAndDates) != 0 || IsPhoneNumber(c.view(kColMobile)) || IsPhoneNumber(c.view(kColOther)))
        return true;
    // A date kept in the remark counts, words in its column (营业时间 | … |
    // 欢迎光临) do not.
    if (!c.view(kColBirth).isEmpty() || !c.view(kColWedding).isEmpty() || holdsValue(r, kColBirth) ||
        holdsValue(r, kColWedding))
        return true;
    for (int k = 0; k < 8; ++k)
        if (!c.view(kColExtra + 1 + 3 * k).isEmpty())
            return true;
    return !c.view(kColNo).isEmpty();
}

bool HoldsAPersonsOwn(const ImportRecord& r)
{
    constexpr int own[] = {kColSex, kColChenhu, kColQQ, kColSfzNo};
    return holdsValue(r, kColNo) || std::any_of(std::begin(own), std::end(own), [&](int c) { return filledAt(r, c); });
}

void JudgeByTheList(std::deque<ImportRecord>& records, const ListShape& shape) { Judge(records, shape).run(); }
