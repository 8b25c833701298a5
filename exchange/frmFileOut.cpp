/*
 * Shows the export options and serves as the port through which FileOutLogic sees and changes
 * them. Clicks are passed straight to logic_, which asks back for the chosen file type, content,
 * categories and path, and answers by setting the path, the buttons and the status text. The
 * window holds no export rules of its own; its state is the state of its controls. The shared flag
 * gFileOutOpen is raised at the end of the constructor and dropped in done.
 */
#include "frmFileOut.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// In twips; the status panel is placed from the same two numbers as the window, so they must
// change together.
constexpr int kFileOutWidth = 6600;
constexpr int kFileOutHeight = 3780;

QRadioButton* option(QWidget* parent, const QString& name, const QString& text, int x, int y, int w)
{
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(name);
    o->setGeometry(tw(x), tw(y), tw(w), tw(300));
    return o;
}

}  // namespace

// logic_ receives this window before the control pointers are set, so its constructor must not
// call back into the port.
FrmFileOut::FrmFileOut(QWidget* parent) : QDialog(parent), logic_(*this)
{
    setObjectName(QStringLiteral("frmFileOut"));
    setWindowTitle(QStringLiteral("生日导出到外部文件"));
    setFixedSize(tw(kFileOutWidth), tw(kFileOutHeight));
    ButtonFace(this);

    auto* type = Frame(this, "fraFileType", QStringLiteral("导出文件类型"), 120, 60, 3120, 960);
    optFileType_[0] = option(type, QStringLiteral("optFileType_0"), QStringLiteral("带制表符分割的文本文件"), 150, 300, 2850);
    optFileType_[1] = option(type, QStringLiteral("optFileType_1"), QStringLiteral("Excel文件"), 150, 600, 2850);
    auto* content = Frame(this, "fraSetup", QStringLiteral("导出内容"), 3360, 60, 3120, 960);
    optSetup_[0] = option(content, QStringLiteral("optSetup_0"), QStringLiteral("配置信息和生日记录"), 150, 300, 2850);
    optSetup_[1] = option(content, QStringLiteral("optSetup_1"), QStringLiteral("生日记录"), 150, 600, 2850);
    auto* types = Frame(this, "fraType", QStringLiteral("生日类型"), 120, 1080, 6360, 1020);
    ButtonFace(types);
    for (int i = 0; i < 8; ++i) {
        chkType_[i] = new QCheckBox(types);
        chkType_[i]->setObjectName(QStringLiteral("chkType_%1").arg(i));
        // Four boxes to a row: box 5 gets x = 150 + 1 * 1540 = 1690 and y = 300 + 330 = 630.
        chkType_[i]->setGeometry(tw(150 + (i % 4) * 1540), tw(300 + (i / 4) * 330), tw(1500), tw(300));
        chkType_[i]->setChecked(true);
        ButtonFace(chkType_[i], false);
        // clicked fires for the user's clicks but not for setChecked, so ticking the boxes above
        // does not run the logic.
        connect(chkType_[i], &QCheckBox::clicked, this, [this] { logic_.chkType_Click(); });
    }
    // Each group makes its pair exclusive, which chooseRecordsOnly relies on: checking one option
    // clears the other.
    auto* fileTypes = new QButtonGroup(this);
    auto* contents = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        fileTypes->addButton(optFileType_[i]);
        contents->addButton(optSetup_[i]);
        connect(optFileType_[i], &QRadioButton::clicked, this, [this] { logic_.optFileType_Click(); });
        connect(optSetup_[i], &QRadioButton::clicked, this, [this] { logic_.optSetup_Click(); });
    }
    optFileType_[0]->setChecked(true);
    optSetup_[0]->setChecked(true);

    auto* label = new QLabel(QStringLiteral("文件路径: "), this);
    label->setObjectName(QStringLiteral("lblPath"));
    label->setGeometry(tw(120), tw(2250), tw(1000), tw(300));
    txtOutPath_ = new QLineEdit(this);
    txtOutPath_->setObjectName(QStringLiteral("txtOutPath"));
    txtOutPath_->setReadOnly(true);
    txtOutPath_->setGeometry(tw(1080), tw(2220), tw(5400), tw(330));

    cmdFind_ = MakeButton(this, "cmdFind", QStringLiteral("浏览(&V)"), 2640, 2700, 1200);
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 3960, 2700, 1200);
    cmdNo_ = MakeButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 5280, 2700, 1200);
    cmdFind_->setDefault(true);
    // OK starts disabled, and the logic turns it on through setOkEnabled. Until then Enter goes to
    // the browse button, the default.
    cmdOK_->setEnabled(false);
    connect(cmdFind_, &QPushButton::clicked, this, [this] { logic_.cmdFind_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { logic_.cmdOK_Click(); });
    connect(cmdNo_, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = MakeStatusPanel(this, kFileOutWidth, kFileOutHeight);

    ApplySkin(this);
    // The captions are filled in here, after the check boxes were made without text; setPanel
    // likewise needs the panel created above.
    RefreshFileOutType();
    setPanel(TabTypeUnreadWarning());
    g().gFileOutOpen = true;
}

void FrmFileOut::done(int r)
{
    // Accepting, rejecting and closing from the title bar all pass through done, so one place is
    // enough to drop the flag.
    g().gFileOutOpen = false;
    QDialog::done(r);
}

void FrmFileOut::RefreshFileOutType()
{
    const Station& s = g();
    // The boxes count from 0 but the names are read from entry 1 on: box 0 shows gTabType[1][1]
    // and box 7 shows gTabType[1][8].
    for (int i = 0; i < 8; ++i)
        chkType_[i]->setText(s.gTabType[1][size_t(i) + 1].trimmed());
}

void FrmFileOut::setPanel(const QString& text) { panel_->setText(text); }
QString FrmFileOut::panel() const { return panel_->text(); }

bool FrmFileOut::excelChosen() const { return optFileType_[1]->isChecked(); }
bool FrmFileOut::settingsChosen() const { return optSetup_[0]->isChecked(); }
// A disabled radio button stays checked, so greying this option does not change the answer of
// settingsChosen; chooseRecordsOnly moves the choice.
void FrmFileOut::setSettingsEnabled(bool on) { optSetup_[0]->setEnabled(on); }
// No clicked signal results, so the logic can call this from its own handlers without being
// entered again.
void FrmFileOut::chooseRecordsOnly() { optSetup_[1]->setChecked(true); }

std::array<bool, 8> FrmFileOut::tickedTabs() const
{
    // Entry i belongs to check box i, and so to the category name at gTabType[1][i + 1].
    std::array<bool, 8> t{};
    for (size_t i = 0; i < 8; ++i)
        t[i] = chkType_[i]->isChecked();
    return t;
}

// The field itself stores the path. The user cannot type in it, so it changes only through
// setPath.
QString FrmFileOut::path() const { return txtOutPath_->text(); }
void FrmFileOut::setPath(const QString& path) { txtOutPath_->setText(path); }
void FrmFileOut::setOkEnabled(bool on) { cmdOK_->setEnabled(on); }
void FrmFileOut::setNoEnabled(bool on) { cmdNo_->setEnabled(on); }
