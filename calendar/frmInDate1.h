#pragma once
// frmInDate1: the pop-up calendar that picks a lunar date.
#include "frmDatePicker.h"
#include "picker_nav.h"

#include <QStringList>

class FrmInDate1 : public DatePickerBase {
    Q_OBJECT
public:
    FrmInDate1(QString& gDateGl, QString& gDateNl, QWidget* parent = nullptr);
    NlPickerPos pos() const { return pos_; }
    void clickCell(int cell) override;

private:
    void select(NlPickerPos p);
    NlPickerPos pos_;
    QStringList items_;
};
