/*
 * Collects a version, a file type and a path, and passes them to RunImport, which gets this dialog
 * as its LoaderPort for the status text, the previews and the duplicate lookups. Choosing a
 * version clears the path and turns OK off; a browse that returns an accepted path turns it on.
 * After a run the path and OK are reset, ready for the next file.
 */
#include "frmVerSelect.h"

#include "frm_preview_list.h"

#include "frmFileIn.h"
#include "frmMdbV40.h"

#include "contacts/contact_host.h"
#include "core/file_dialogs.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace {

QLabel* verLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return l;
}

}  // namespace

FrmVerSelect::FrmVerSelect(ContactHost* host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("frmVerSelect"));
    setWindowTitle(QStringLiteral("从外部文件导入生日记录"));
    // With CustomizeWindowHint, only the hints named here apply, so the title bar has no close
    // button. The dialog's own close button is the visible way out, and cmdOK_Click can disable it
    // during a run.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int width = 8400, height = 2940;
    setFixedSize(tw(width), tw(height));

    verLabel(this, QStringLiteral("版本选择: "), 120, 180, 1100);
    cboVer_ = new QComboBox(this);
    cboVer_->setObjectName(QStringLiteral("cboVer"));
    cboVer_->setEditable(false);
    cboVer_->setGeometry(tw(1260), tw(150), tw(3000), tw(330));

    verLabel(this, QStringLiteral("文件类型: "), 120, 660, 1100);
    for (int i = 0; i < 2; ++i) {
        optType_[size_t(i)] = new QRadioButton(this);
        optType_[size_t(i)]->setObjectName(QStringLiteral("optType_%1").arg(i));
    }
    optType_[0]->setText(QStringLiteral("制表符分割的文本文件"));
    optType_[0]->setGeometry(tw(1260), tw(660), tw(3000), tw(315));
    // Gets no text here: cboVer_Click sets its caption and visibility for each version.
    optType_[1]->setGeometry(tw(4400), tw(660), tw(2000), tw(315));

    verLabel(this, QStringLiteral("文件路径: "), 120, 1140, 1100);
    txtPath_ = new QLineEdit(this);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    txtPath_->setReadOnly(true);
    txtPath_->setGeometry(tw(1260), tw(1110), tw(7000), tw(330));

    auto* find = MakeButton(this, "cmdFind", QStringLiteral("浏览(&V)"), 4500, 1680);
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 5800, 1680);
    cmdNo_ = MakeButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 7080, 1680);
    find->setDefault(true);
    cmdOK_->setEnabled(false);
    connect(find, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo_, &QPushButton::clicked, this, &QDialog::reject);

    // Two lines: the hint of version 4.x is long.
    panel_ = MakeStatusPanel(this, width, height);
    panel_->setWordWrap(true);
    // The bar is found by its object name and made taller for the two lines, its top at 2940 - 660
    // = 2280. If no bar has that name, the layout stays as it was made.
    if (auto* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1")))
        bar->setGeometry(0, tw(height) - tw(660), tw(width), tw(660));

    ApplySkin(this);
    // The signal is connected only after the list is filled, and activated reports choices of the
    // user, not setCurrentIndex. The first entry therefore needs the explicit cboVer_Click().
    cboVer_->addItems(VerSelectEntries());
    cboVer_->setCurrentIndex(0);
    cboVer_Click();
    connect(cboVer_, &QComboBox::activated, this, [this] { cboVer_Click(); });
}

QString FrmVerSelect::status() const { return panel_->text(); }

void FrmVerSelect::setStatus(const QString& text) { SetPanelNow(panel_, text); }

void FrmVerSelect::cboVer_Click()
{
    const int v = cboVer_->currentIndex();
    setStatus(QString());
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    // The two buttons share a parent and so exclude each other. Checking the first unchecks the
    // second before it may be hidden, so a hidden type does not stay chosen and reach
    // VerBrowseRule or RunImport.
    optType_[0]->setChecked(true);
    const SecondOption o = VerSecondOption(v);
    optType_[1]->setText(o.caption);
    optType_[1]->setVisible(o.shown);
    optType_[1]->setEnabled(o.shown);
    const QString hint = VerChangeHint(v);
    if (!hint.isEmpty())
        setStatus(hint);
}

void FrmVerSelect::cmdFind_Click()
{
    const BrowseRule rule = VerBrowseRule(cboVer_->currentIndex(), optType_[1]->isChecked());
    setStatus(QString());
    // The result replaces the earlier path even when it is empty, and OK is then turned off, so it
    // cannot run with a file that is no longer shown.
    txtPath_->setText(MyOpenFileDlg(this, rule.kind, rule.title, QDir::currentPath()));
    if (txtPath_->text().trimmed().isEmpty()) {
        cmdOK_->setEnabled(false);
        return;
    }
    // A path with the wrong ending stays in the box beside the rule's message, but OK remains off.
    const bool ok = PathEndingAccepted(txtPath_->text(), rule);
    cmdOK_->setEnabled(ok);
    if (!ok)
        setStatus(rule.message);
}

void FrmVerSelect::cmdOK_Click()
{
    setStatus(QString());
    // Close stays disabled until RunImport returns, which covers the previews it opens through
    // showPreview.
    cmdNo_->setEnabled(false);
    // The clock is read once, so the whole import is given the same moment as its present.
    RunImport(cboVer_->currentIndex(), optType_[1]->isChecked(), txtPath_->text(), svc().clock->now(), *this);
    // Cleared whatever the import's outcome, so another run needs a new browse.
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
}

void FrmVerSelect::showPreview(ImportSession& session)
{
    auto* w = new FrmFileIn(session, [this](const QString& t) { setStatus(t); }, host_, this);
    // The form is built beforehand because its constructor needs the session, the status callback
    // and the host; the factory just returns it. Its registered name is what unload uses once
    // RunInside returns.
    forms().load(QStringLiteral("frmFileIn"), [w] { return w; });
    RunInside(w);
    forms().unload(QStringLiteral("frmFileIn"));
}

void FrmVerSelect::showMdbV40(const QString& path)
{
    ShowMdbV40(this, path, [this](const QString& t) { setStatus(t); });
}

// Without a main window nothing is searched: this and the mobile lookup answer -1, and MyAboutHave
// answers false.
int FrmVerSelect::MyNoHave(const QString& no) { return host_ ? host_->MyNoHave(no) : -1; }

int FrmVerSelect::MyTelHave(const QString& tel) { return host_ ? host_->MyTelHave(tel) : -1; }

bool FrmVerSelect::MyAboutHave(const QString& type, const QString& name, const QString& cls)
{
    return host_ && host_->MyAboutHave(type, name, cls);
}
