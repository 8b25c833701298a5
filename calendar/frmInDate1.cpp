/*
 * Picks a lunar day. It follows the same cycle as a position passed to select() and redrawn, but
 * the position holds an index into the year's month list instead of a month number, since a leap
 * month shifts the months after it. clickCell() builds the lunar text from the list entry and
 * derives the solar text from it.
 */
#include "frmInDate1.h"

#include "core/lunar.h"
#include "platform/services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

FrmInDate1::FrmInDate1(QString& gDateGl, QString& gDateNl, QWidget* parent) : DatePickerBase(gDateGl, gDateNl, parent)
{
    setObjectName(QStringLiteral("frmInDate1"));
    // The month list 60 twips narrower than the year list, so that "月" stands
    // clear of the next-month button.
    build({"农历", 810, 127, 705, 2100, 375, 1680, 3270, 2460, 127, 645, 75, "关闭(&E)", 2640});
    for (int y = kPickerFirstYear; y <= kPickerLastYear; ++y)
        cboYear_->addItem(QString::number(y));
    connect(cboYear_, &QComboBox::activated, this,
            [this](int i) { select(NlPickerYear(kPickerFirstYear + i, pos_.index)); });
    connect(cboMonth_, &QComboBox::activated, this, [this](int i) { select(NlPickerMonth(pos_.year, i)); });
    connect(cmdPrevYear_, &QPushButton::clicked, this, [this] { select(NlPickerPrevYear(pos_)); });
    connect(cmdNextYear_, &QPushButton::clicked, this, [this] { select(NlPickerNextYear(pos_)); });
    connect(cmdPrevMonth_, &QPushButton::clicked, this, [this] { select(NlPickerPrevMonth(pos_)); });
    connect(cmdNextMonth_, &QPushButton::clicked, this, [this] { select(NlPickerNextMonth(pos_)); });
    select(NlPickerStart(gDateNl_, ClockToday()));
}

void FrmInDate1::select(NlPickerPos p)
{
    // Compared before pos_ is overwritten, or the change of year would go unnoticed.
    const bool newYear = p.year != pos_.year;
    pos_ = p;
    {
        const QSignalBlocker a(cboYear_), b(cboMonth_);
        cboYear_->setCurrentIndex(p.year - kPickerFirstYear);
        // The month list belongs to one year and is refilled when the year changes. The empty test
        // covers the first call, where the year could equal the initial one.
        if (newYear || items_.isEmpty()) {
            items_ = NlMonthItems(p.year);
            cboMonth_->clear();
            cboMonth_->addItems(items_);
        }
        cboMonth_->setCurrentIndex(p.index);
    }
    // With a negative index no month is selected and the grid keeps what it showed.
    if (p.index >= 0)
        showGrid(MyDisplayNlMonth(p.year, p.index, ClockToday()));
}

void FrmInDate1::clickCell(int cell)
{
    // The day is read back from the label's text; 0 means that the cell holds no day.
    const int day = PickerNlDayOf(upperLabel(cell)->text());
    if (day == 0 || pos_.index < 0 || pos_.index >= items_.size())
        return;
    // The lunar text must be written first, because the solar one is converted from it.
    gDateNl_ = NlPickerText(pos_.year, items_[pos_.index], day);
    gDateGl_ = NlToGl(gDateNl_);
    accept();
}
