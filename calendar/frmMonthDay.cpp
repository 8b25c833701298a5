/*
 * Takes a month and a day from two small text boxes and leaves the check and the choice of year to
 * CheckMonthDay(), which is given the current year. An accepted entry writes both date texts, sets
 * the caller's flag and closes the window; a refused one keeps it open with a message and the
 * focus in the box concerned. Cancelling in any way runs through reject(), which clears the flag.
 */
#include "frmMonthDay.h"

#include "month_day.h"

#include "platform/services.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

// Both boxes share their top and size and differ in x. Two characters are enough for the largest
// month and day, 12 and 31.
QLineEdit* box(QWidget* parent, const char* name, int x)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(tw(x), tw(113), tw(315), tw(315));
    t->setMaxLength(2);
    return t;
}

}  // namespace

// The texts and the flag are references into the caller's variables, which must outlive the
// dialog.
FrmMonthDay::FrmMonthDay(bool gMonthDayGl, QString& gDateGl, QString& gDateNl, bool& gMonthDayOK, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      solar_(gMonthDayGl), gDateGl_(gDateGl), gDateNl_(gDateNl), ok_(gMonthDayOK)
{
    setObjectName(QStringLiteral("frmMonthDay"));
    setFixedSize(tw(4215), tw(780));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);
    // Cleared at once, so a value left from an earlier use cannot pass for a choice.
    ok_ = false;

    lblStyle_ = label(this, "lblStyle", solar_ ? QStringLiteral("公历") : QStringLiteral("农历"), solar_ ? 720 : 30,
                      180, 450, 270);
    QFont f = lblStyle_->font();
    f.setPointSizeF(10.5);
    lblStyle_->setFont(f);
    cboRunyue_ = new QComboBox(this);
    cboRunyue_->setObjectName(QStringLiteral("cboRunyue"));
    cboRunyue_->setGeometry(tw(480), tw(120), tw(675), tw(330));
    txtMonth_ = box(this, "txtMonth", 1170);
    label(this, "lblMonth", QStringLiteral("月"), 1500, 165, 240, 240);
    txtDay_ = box(this, "txtDay", 1770);
    label(this, "lblDay", QStringLiteral("日"), 2100, 165, 240, 240);
    cmdOk_ = MakeButton(this, "cmdOk", QStringLiteral("确定(&Y)"), 2400, 120, 825, 315);
    auto* cmdExit = MakeButton(this, "cmdExit", QStringLiteral("取消(&E)"), 3270, 120, 825, 315);
    // Keeps QDialog from pressing a button on Enter, which keyPressEvent() uses to step through
    // the fields.
    for (QPushButton* b : {cmdOk_, cmdExit})
        b->setAutoDefault(false);
    connect(cmdOk_, &QPushButton::clicked, this, &FrmMonthDay::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmMonthDay::cmdExit_Click);
    lblStatus_ = label(this, "lblStatus", QString(), 0, 510, 4245, 255);
    lblStatus_->setAutoFillBackground(true);
    QPalette sp = lblStatus_->palette();
    sp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    lblStatus_->setPalette(sp);

    if (solar_) {
        cboRunyue_->hide();
        lblStatus_->setText(QStringLiteral("根据公历的月日,由软件来选择合适的公历年份!"));
    } else {
        // The blank entry stands for an ordinary month and is preselected. In solar mode the
        // hidden list is never filled.
        cboRunyue_->addItems({QStringLiteral(" "), QStringLiteral("闰")});
        cboRunyue_->setCurrentIndex(0);
        lblStatus_->setText(QStringLiteral("根据农历的月日,由软件来选择合适的农历年份!"));
    }
}

QString FrmMonthDay::status() const { return lblStatus_->text(); }

// Also called directly by keyPressEvent(). The caller's texts are touched only when the check
// succeeds.
void FrmMonthDay::cmdOk_Click()
{
    const MonthDayResult r = CheckMonthDay(solar_, cboRunyue_->currentText(), txtMonth_->text(), txtDay_->text(),
                                           ClockToday().year());
    if (r.ok) {
        gDateGl_ = r.gDateGl;
        gDateNl_ = r.gDateNl;
        ok_ = true;
        accept();
        return;
    }
    lblStatus_->setText(r.status);
    QLineEdit* target = r.focusDay ? txtDay_ : txtMonth_;
    // Selecting the old entry lets the next typed digit replace it.
    if (r.selectAll)
        target->selectAll();
    target->setFocus();
}

void FrmMonthDay::cmdExit_Click() { reject(); }

// Overridden so that Esc, which QDialog turns into reject(), clears the flag just as the cancel
// button does.
void FrmMonthDay::reject()
{
    ok_ = false;
    QDialog::reject();
}

// Enter, on the main keys or the keypad, moves from month to day to the OK button and then
// confirms. In a blank box it is swallowed and the focus stays. Other keys, and Enter with the
// focus elsewhere, go to QDialog.
void FrmMonthDay::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == txtMonth_) {
            if (!txtMonth_->text().trimmed().isEmpty())
                txtDay_->setFocus();
            return;
        }
        if (focusWidget() == txtDay_) {
            if (!txtDay_->text().trimmed().isEmpty())
                cmdOk_->setFocus();
            return;
        }
        if (focusWidget() == cmdOk_) {
            cmdOk_Click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
