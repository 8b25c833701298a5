#pragma once
// What the solar picker frmInDate and the lunar picker frmInDate1 share: a
// borderless window with the year and month lists, the weekday header, the
// 42 day cells drawn from a MonthGrid, the hover highlight and tooltip (a
// window of its own, kept on the screen).
#include "month_grid.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class DatePickerBase : public QDialog {
    Q_OBJECT
public:
    // The hand-over texts the caller passed; a picked day writes both.
    DatePickerBase(QString& gDateGl, QString& gDateNl, QWidget* parent);

    const MonthGrid& grid() const { return grid_; }
    QLabel* upperLabel(int cell) const { return lblGLDay_[size_t(cell)]; }
    QLabel* lowerLabel(int cell) const { return lblNLDay_[size_t(cell)]; }
    QFrame* highlight(int cell) const { return shaBorder_[size_t(cell)]; }
    QLabel* tooltip() const { return lblNotify_; }
    QComboBox* cboYear() const { return cboYear_; }
    QComboBox* cboMonth() const { return cboMonth_; }

    // The pointer at (x, y) pixels inside a label of cell i.
    void hoverCell(int cell, bool upper, const QPoint& pos);
    // A click on a label of cell i.
    virtual void clickCell(int cell) = 0;

protected:
    struct Layout {
        const char* styleLabel;   // "公历" / "农历"
        int yearX, yearY, yearW;
        int prevMonthX, prevMonthW;
        int nextYearX, nextMonthX;
        int monthX, monthY, monthW;
        int upperPoint10;         // upper label font size in tenths of a point
        const char* exitCaption;
        int exitX;
    };
    void build(const Layout& layout);
    // Copies a drawn month into the labels and gWnlTip.
    void showGrid(const MonthGrid& grid);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    QString& gDateGl_;
    QString& gDateNl_;
    QComboBox* cboYear_ = nullptr;
    QComboBox* cboMonth_ = nullptr;
    QPushButton* cmdPrevYear_ = nullptr;
    QPushButton* cmdNextYear_ = nullptr;
    QPushButton* cmdPrevMonth_ = nullptr;
    QPushButton* cmdNextMonth_ = nullptr;
    QPushButton* cmdExit_ = nullptr;

private:
    std::array<QLabel*, kGridCells> lblGLDay_{};
    std::array<QLabel*, kGridCells> lblNLDay_{};
    std::array<QFrame*, kGridCells> shaBorder_{};
    QLabel* lblNotify_ = nullptr;
    MonthGrid grid_;
};

// The colour of a grid ink in the current skin.
QColor GridInkColor(const GridInk& ink);
