// The note editor's picture page: choosing, showing, scrolling and opening
// the attached picture.
#include "frmTxAddEdit.h"

#include "pic_pane.h"

#include "core/file_dialogs.h"
#include "platform/services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

// Returns both bars to the state of the fitted view. Choosing and refreshing call it before they
// load, so an offset left from the full-size view can't carry over to the next picture.
void FrmTxAddEdit::resetScrollBars()
{
    for (QScrollBar* b : {vscrZhaopian_, hscrZhaopian_}) {
        b->setValue(0);
        b->setEnabled(false);
        b->hide();
    }
}

bool FrmTxAddEdit::loadPicture(const QString& path)
{
    // QPixmap reports a missing file and an unreadable format alike, as a null pixmap, so this one
    // test covers both.
    const QPixmap pm(path);
    if (pm.isNull()) {
        imgZhaopian_->clear();
        imgZhaopian_->setProperty("loaded", false);
        setStatus(QStringLiteral("附图文件无效!"));
        return false;
    }
    imgZhaopian_->setPixmap(pm);
    imgZhaopian_->setProperty("loaded", true);
    // Must be set before fitPicture, which computes the geometry from it.
    natural_ = pm.size();
    fitPicture();
    return true;
}

void FrmTxAddEdit::fitPicture()
{
    const PicFit f = FitPicture(natural_, picZhaopian_->size());
    imgZhaopian_->setGeometry(f.image);
    cmdAll_->setEnabled(f.all);
}

void FrmTxAddEdit::cmdView_Click()
{
    const QString path = MyOpenFileDlg(this, 4, QStringLiteral("指定附图路径"), PicStartFolder(txtstrPic_->text()));
    if (path.isEmpty())
        return;
    // A cancelled dialog or a refused path leaves here with the picture, bars and path box
    // untouched.
    const QString refusal = PicPathRefusal(path);
    if (!refusal.isEmpty()) {
        setStatus(refusal);
        return;
    }
    // From here on the old view is given up. If the new file fails to load, the label is empty but
    // the path box still names the old file, so a refresh brings the old picture back.
    resetScrollBars();
    imgZhaopian_->setToolTip(QStringLiteral("双击启动关联程序编辑附图"));
    cmdRefresh_->setEnabled(true);
    if (!loadPicture(path))
        return;  // the path box keeps the old path
    txtstrPic_->setText(path);
    txtstrPic_->setToolTip(path);
    setStatus(QString());
}

void FrmTxAddEdit::cmdRefresh_Click()
{
    const QString path = txtstrPic_->text();
    if (path.isEmpty())
        return;
    resetScrollBars();
    imgZhaopian_->setToolTip(QStringLiteral("双击启动关联程序编辑附图"));
    if (loadPicture(path))
        setStatus(QString());
}

void FrmTxAddEdit::cmdAll_Click()
{
    // Full size is about to be shown, so the button goes off; the next fitPicture decides again
    // whether it is of use.
    cmdAll_->setEnabled(false);
    const QString path = txtstrPic_->text();
    if (!path.isEmpty()) {
        const QPixmap pm(path);
        if (pm.isNull()) {
            imgZhaopian_->setProperty("loaded", false);
            setStatus(QStringLiteral("附图文件无效!"));
            return;
        }
        imgZhaopian_->setPixmap(pm);
        natural_ = pm.size();
        imgZhaopian_->setGeometry(0, 0, pm.width(), pm.height());
        const QString tip = QStringLiteral("按下鼠标左键后拖动鼠标滚动附图,双击启动关联程序编辑照片");
        // Each direction is judged alone: an 800 x 300 picture in a 400 x 400 pane gets the
        // horizontal bar only. An arrow click moves by 1/80 of the scroll range and a page click
        // by 1/40.
        if (pm.height() > picZhaopian_->height()) {
            vscrZhaopian_->show();
            vscrZhaopian_->setEnabled(true);
            vscrZhaopian_->setSingleStep(kPicScrollMax / 80);
            vscrZhaopian_->setPageStep(kPicScrollMax / 40);
            imgZhaopian_->setToolTip(tip);
        }
        if (pm.width() > picZhaopian_->width()) {
            hscrZhaopian_->show();
            hscrZhaopian_->setEnabled(true);
            hscrZhaopian_->setSingleStep(kPicScrollMax / 80);
            hscrZhaopian_->setPageStep(kPicScrollMax / 40);
            imgZhaopian_->setToolTip(tip);
        }
    }
    setStatus(QString());
}

void FrmTxAddEdit::lblZpDel_Click()
{
    txtstrPic_->clear();
    txtstrPic_->setToolTip(QString());
    imgZhaopian_->clear();
    imgZhaopian_->setProperty("loaded", false);
    setStatus(QString());
    for (QScrollBar* b : {vscrZhaopian_, hscrZhaopian_}) {
        b->setValue(0);
        b->setEnabled(false);
    }
    cmdRefresh_->setEnabled(false);
}

void FrmTxAddEdit::imgZhaopian_DblClick()
{
    // Only a file that loaded as a picture goes to the viewer; nothing else is run.
    const QString path = txtstrPic_->text();
    if (!path.isEmpty() && imgZhaopian_->property("loaded").toBool())
        svc().shell->openDocument(path);
}

