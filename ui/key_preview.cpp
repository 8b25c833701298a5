/*
 * Filters key presses for the whole application and hands those of one window to a handler before
 * the control gets them.
 */
#include "ui/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, std::function<bool(const QKeyEvent&, QWidget*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    // Every control of the window, also those made later.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window_)
        return false;
    const bool passedOn = event == last_ && receiver_ && w != receiver_ && w->isAncestorOf(receiver_);
    if (passedOn)
        return false;
    last_ = event;
    receiver_ = w;
    const bool taken = handler_(*static_cast<QKeyEvent*>(event), w);
    // If the handler destroyed the control, receiver_ has turned null; answering true then stops
    // Qt from delivering the key to a deleted widget.
    return taken || !receiver_;  // the control went with what the handler did
}
