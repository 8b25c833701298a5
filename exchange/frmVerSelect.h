#pragma once
// The entry of every contact import: the version that wrote the file, the
// kind of file where a version offers two, and the file; OK runs the loader
// and shows the preview. Stays open for further files until closed.
#include "ver_select.h"

#include <QDialog>
#include <array>

class ContactHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmVerSelect : public QDialog, private LoaderPort {
public:
    // `host` is the main window (may be null): its duplicate probes and redraw.
    explicit FrmVerSelect(ContactHost* host, QWidget* parent = nullptr);

    void cboVer_Click();
    void cmdFind_Click();
    void cmdOK_Click();

    QString status() const;
    void setStatus(const QString& text);

private:
    // LoaderPort
    void setPanel(const QString& text) override { setStatus(text); }
    void showPreview(ImportSession& session) override;
    void showMdbV40(const QString& path) override;
    int MyNoHave(const QString& no) override;
    int MyTelHave(const QString& tel) override;
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override;

    ContactHost* host_;
    QComboBox* cboVer_;
    std::array<QRadioButton*, 2> optType_;
    QLineEdit* txtPath_;
    QPushButton *cmdOK_, *cmdNo_;
    QLabel* panel_;
};
