/*
 * Edits the category list directly in the store; the opener clears js().gLeiBieChanged beforehand
 * and reads it afterwards to learn whether anything changed.
 */
#pragma once
// 记事提醒类别编辑: adds and deletes note categories.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmTxLeiBie : public QDialog {
public:
    explicit FrmTxLeiBie(QWidget* parent = nullptr);

    void MyDisplayLeiBie();
    void cmdLeiBieAdd_Click();
    void cmdLeiBieDel_Click();
    QString status() const;

private:
    void txtLeiBie_Change();
    void lstLeiBie_Click();

    QLineEdit* txtLeiBie_;
    QListWidget* lstLeiBie_;
    QPushButton* cmdLeiBieAdd_;
    QPushButton* cmdLeiBieDel_;
    QLabel* panel_;
};
