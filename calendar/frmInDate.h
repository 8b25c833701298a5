#pragma once
// frmInDate: the pop-up month calendar that picks a solar date.
#include "frmDatePicker.h"
#include "picker_nav.h"

class FrmInDate : public DatePickerBase {
    Q_OBJECT
public:
    FrmInDate(QString& gDateGl, QString& gDateNl, QWidget* parent = nullptr);
    GlPickerPos pos() const { return pos_; }
    void clickCell(int cell) override;

private:
    void select(GlPickerPos p);
    GlPickerPos pos_;
};
