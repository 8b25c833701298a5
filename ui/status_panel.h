#pragma once
// A panel of the main window's status bar.
#include <QLabel>

// A panel of a status bar of several panels. Its text never sets its width:
// the bar shares its room out by the panels' stretch alone, so that a long
// text leaves the other panels as wide as ever. A text longer than the
// panel ends in "…" (one that begins with a path loses the middle of the
// path's folders first) and shows whole in the panel's tool tip.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent) : QLabel(parent) {}
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;
    // The text as the panel shows it at its present width.
    QString shownText() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect textRect() const;
};
