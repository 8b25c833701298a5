#pragma once
// The floating ticker: a small translucent strip above the taskbar that
// scrolls today's notes with the status notes, and the coming events.
#include <QWidget>

class FrmGet;
class QLabel;
class QMenu;
class QTimer;

class FrmNotify : public QWidget {
    Q_OBJECT
public:
    explicit FrmNotify(FrmGet& main);

    // Shows the strip; the first show runs the load (topmost, translucency,
    // place above the taskbar, captions).
    void Form_Show();
    // One step of the 60 ms ticker timer.
    void Timer1_Timer();

    QMenu* menu() const { return mnuTool_; }
    QLabel* lblNotify() const { return lblNotify_; }
    QLabel* lblJsNotify() const { return lblJsNotify_; }
    // Places of the two ticker texts, in twips from their strip's left edge.
    int notifyLeft() const { return notifyLeft_; }
    int jsNotifyLeft() const { return jsLeft_; }

    // The user's gestures.
    void lblNotify_DblClick();
    void lblJsNotify_DblClick();
    void Image3_Click();
    void Image4_MouseDown();
    void closePicture_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void setCaptions();
    // Right edge, above the taskbar (or the panel holding the tray icon).
    // Moves the strip above the taskbar; true when the tray host told where
    // its icon or panel is.
    bool placeAboveTaskbar();
    void placeLabels();
    bool lockedOut() const;
    void startDrag(const QPoint& global);
    void dragTo(const QPoint& global);

    FrmGet& main_;
    QLabel* Image1_ = nullptr;
    QLabel* Image2_ = nullptr;
    QLabel* Image3_ = nullptr;
    QLabel* Image4_ = nullptr;
    QWidget* Picture1_ = nullptr;
    QWidget* Picture2_ = nullptr;
    QLabel* lblNotify_ = nullptr;
    QLabel* lblJsNotify_ = nullptr;
    QMenu* mnuTool_ = nullptr;
    QTimer* Timer1_ = nullptr;
    bool loaded_ = false;
    int notifyLeft_ = 90;
    int jsLeft_ = 0;
    bool dragging_ = false;
    bool userMoved_ = false;
    // Ticks left to follow the tray host's icon and panel once it tells where
    // they are: it may move them while it settles.
    int followTicks_ = kFollowTicks;
    static constexpr int kFollowTicks = 10000 / 60;
    QPoint dragOffset_;
};
