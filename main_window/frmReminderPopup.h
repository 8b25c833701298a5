#pragma once
// What the today list and the day list share: a borderless modal pop-up in
// the skin's frame colour, a title, a close picture that a highlighted one
// replaces under the pointer, and Esc to close.
#include <QDialog>

class QLabel;

class ReminderPopup : public QDialog {
    Q_OBJECT
public:
    ReminderPopup(QWidget* parent, int widthTw, int heightTw, int frameTopTw, int closeLeftTw, int closeTopTw);
    QLabel* closePicture() const { return image1_; }
    QLabel* closePictureLit() const { return image2_; }
    // The highlighted picture is in front.
    bool closeLit() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    QLabel* makeTitle(int leftTw, int topTw);
    // The title, in a size that ends before `rightTw` (twips).
    void setTitle(QLabel* title, const QString& text, int rightTw);

private:
    int frameTop_;
    QLabel* image1_ = nullptr;
    QLabel* image2_ = nullptr;
};
