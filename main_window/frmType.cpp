/*
 * Asks for a new category caption and hands it back through a string owned by the caller. The
 * constructor empties that string, and cmdOK_Click() fills it only once CheckNewType() accepts the
 * cleaned text. A refused text keeps the dialog open, with the reason in the strip at the bottom.
 */
#include "frmType.h"

#include "category_edit.h"
#include "core/contact_list.h"

#include "ui/controls.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    // Fixed captions pass null and get no object name.
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

}  // namespace

// gNewType is kept by reference, so the caller's string must live as long as the dialog.
FrmType::FrmType(const QString& oldType, QString& gNewType, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      gNewType_(gNewType)
{
    setObjectName(QStringLiteral("frmType"));
    setWindowTitle(QStringLiteral("生日类别修改"));
    setFixedSize(tw(4680), tw(1845));
    // Runs before oldType is shown, so the two arguments must not be the same string, or the old
    // caption would appear empty.
    gNewType_.clear();

    label(this, nullptr, QStringLiteral("当前生日类别"), 240, 255, 1300, 300);
    QLabel* old = label(this, "lblOldType", oldType, 1560, 210, 1800, 330);
    old->setFrameShape(QFrame::Panel);
    old->setFrameShadow(QFrame::Sunken);
    // A label does not paint its own background by default; without this the palette colour set
    // below would not show.
    old->setAutoFillBackground(true);
    QPalette p = old->palette();
    p.setColor(QPalette::Window, SkinColor(1));
    old->setPalette(p);
    label(this, nullptr, QStringLiteral("新生日类别"), 240, 735, 1300, 300);
    txtNewType_ = new QLineEdit(this);
    txtNewType_->setObjectName(QStringLiteral("txtNewType"));
    txtNewType_->setGeometry(tw(1560), tw(690), tw(1800), tw(330));
    txtNewType_->setMaxLength(10);
    txtNewType_->setToolTip(QStringLiteral("生日类别最多10个字符"));
    QPalette tp = txtNewType_->palette();
    tp.setColor(QPalette::Base, SkinColor(1));
    txtNewType_->setPalette(tp);

    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 3480, 180, 1035, 375);
    auto* cmdNo = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 3480, 660, 1035, 375);
    cmdOK_->setDefault(true);
    // The field starts empty and has sent no textChanged yet, so the button must be switched off
    // here.
    cmdOK_->setEnabled(false);
    // Keeps cancel from becoming the Enter button when it gets the focus.
    cmdNo->setAutoDefault(false);
    connect(txtNewType_, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdOK_->setEnabled(!TrimBlanks(t).isEmpty()); });
    connect(cmdOK_, &QPushButton::clicked, this, &FrmType::cmdOK_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);

    // Placed at 1845 - 330 = 1515, so the strip ends exactly at the lower edge of the window.
    status_ = label(this, "StatusBar1", QString(), 0, 1845 - 330, 4680, 330);
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
}

QString FrmType::status() const { return status_->text(); }

void FrmType::cmdOK_Click()
{
    const QString cleaned = CleanTypeText(txtNewType_->text());
    // Puts the cleaned text back so the user sees what is being checked; if only blanks remain,
    // textChanged disables OK.
    txtNewType_->setText(cleaned);
    const TypeCheck c = CheckNewType(cleaned);
    if (c.accept) {
        // Set before accept(), so the result is ready when the dialog finishes.
        gNewType_ = cleaned;
        accept();
        return;
    }
    status_->setText(c.message);
    // The check decides whether the whole text is selected for retyping or left for editing; the
    // focus returns to the field either way.
    if (c.selectAll)
        txtNewType_->selectAll();
    txtNewType_->setFocus();
}
