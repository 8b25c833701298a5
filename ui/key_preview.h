#pragma once
// A window that sees key presses before its controls. Its handler runs once
// for each press that comes to the window or to any control in it; the key
// then goes on to that control as usual (a Delete still deletes in the text
// box that has the focus) unless the handler took it.
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
public:
    // `handler` gets the press and the control it came to, and answers true
    // when it took the key (the window went, say).
    KeyPreview(QWidget* window, std::function<bool(const QKeyEvent&, QWidget* receiver)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(const QKeyEvent&, QWidget*)> handler_;
    // The press the handler last ran for, and the control it came to: a
    // control that does not take the key passes the same press on to its
    // parents, and the handler must not run again for them.
    const QEvent* last_ = nullptr;
    QPointer<QWidget> receiver_;
};
