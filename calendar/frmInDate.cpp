/*
 * Picks a solar day. The lists and arrow buttons each compute a new position from pos_ and pass it
 * to select(), the one place that stores it, sets both lists and redraws the grid. A click on a
 * day writes the solar and the lunar text and accepts the dialog; leaving by the exit button
 * writes neither.
 */
#include "frmInDate.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "platform/services.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

FrmInDate::FrmInDate(QString& gDateGl, QString& gDateNl, QWidget* parent) : DatePickerBase(gDateGl, gDateNl, parent)
{
    setObjectName(QStringLiteral("frmInDate"));
    build({"公历", 840, 120, 735, 2160, 405, 1740, 3240, 2550, 120, 525, 90, "退出(&E)", 2700});
    for (int y = kPickerFirstYear; y <= kPickerLastYear; ++y)
        cboYear_->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        cboMonth_->addItem(QString::number(m));
    connect(cboYear_, &QComboBox::activated, this,
            [this](int i) { select(GlPickerSelect(kPickerFirstYear + i, pos_.month)); });
    connect(cboMonth_, &QComboBox::activated, this, [this](int i) { select(GlPickerSelect(pos_.year, i + 1)); });
    connect(cmdPrevYear_, &QPushButton::clicked, this, [this] { select(GlPickerPrevYear(pos_)); });
    connect(cmdNextYear_, &QPushButton::clicked, this, [this] { select(GlPickerNextYear(pos_)); });
    connect(cmdPrevMonth_, &QPushButton::clicked, this, [this] { select(GlPickerPrevMonth(pos_)); });
    connect(cmdNextMonth_, &QPushButton::clicked, this, [this] { select(GlPickerNextMonth(pos_)); });
    // Comes last because select() needs the filled lists and the labels made by build().
    select(GlPickerStart(gDateGl_, ClockToday()));
}

void FrmInDate::select(GlPickerPos p)
{
    pos_ = p;
    {
        const QSignalBlocker a(cboYear_), b(cboMonth_);
        // List indexes count from 0: the first picker year is index 0 and December is index 11.
        cboYear_->setCurrentIndex(p.year - kPickerFirstYear);
        cboMonth_->setCurrentIndex(p.month - 1);
    }
    showGrid(MyDisplayGlMonth(p.year, p.month, ClockToday()));
}

void FrmInDate::clickCell(int cell)
{
    // A click on a cell without a day leaves the picker open and the texts unchanged.
    if (!grid().hasDay(cell))
        return;
    const QDate d = grid().cells[size_t(cell)].date;
    gDateGl_ = GlDateText(d);
    gDateNl_ = GlToNl(d);
    accept();
}
