/*
 * Shows a blocking Qt message box, turning the caller's icon, button set and default button into
 * Qt's values and the clicked button back into a Msg code. Each call builds its own box, so no
 * state passes between calls.
 */
#include "factories.h"

#include "platform/services.h"

#include <QMessageBox>

namespace {

class RealPrompter : public Prompter {
public:
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
               int defaultButton) override
    {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        // Starting from Ok gives the box a button even if the value matches no case.
        QMessageBox::StandardButtons b = QMessageBox::Ok;
        switch (buttons) {
        case MsgButtons::Ok: b = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(b);
        // Must follow setStandardButtons: Qt looks the default up among the buttons the box
        // already has, and ignores one it lacks, such as MsgOk with YesNo.
        box.setDefaultButton(toQt(defaultButton));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Closing the box without a click counts as its escape button: Cancel where there is one,
        // No for YesNo, Ok for a lone Ok.
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgYes;
        case QMessageBox::No: return MsgNo;
        case QMessageBox::Cancel: return MsgCancel;
        default: return MsgOk;
        }
    }

private:
    static QMessageBox::StandardButton toQt(int r)
    {
        switch (r) {
        case MsgYes: return QMessageBox::Yes;
        case MsgNo: return QMessageBox::No;
        case MsgCancel: return QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }
};

}  // namespace

Prompter* MakeRealPrompter() { return new RealPrompter; }
