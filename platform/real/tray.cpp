/*
 * Keeps one system tray icon and turns its activations into onClick calls. The first successful
 * add() creates the icon; remove() merely hides it, so a later add() shows the same object again.
 * Until that first add(), the setters and showBalloon do nothing and iconGeometry is empty.
 * Tooltips pass through TrayToolTipMarkup on both ways in.
 */
#include "factories.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace {

class RealTray : public Tray {
public:
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    bool add(const QIcon& icon, const QString& tip) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        // Created and connected once: connecting again on a repeated add() would report one click
        // several times.
        if (!icon_) {
            // The application object is the parent and deletes the icon.
            icon_ = new QSystemTrayIcon(QCoreApplication::instance());
            QObject::connect(icon_, &QSystemTrayIcon::activated, icon_, [this](QSystemTrayIcon::ActivationReason r) {
                // Looked up at click time, so onClick may be set or replaced after add().
                if (!onClick)
                    return;
                switch (r) {
                case QSystemTrayIcon::Trigger: onClick(TrayClick::Left); break;
                case QSystemTrayIcon::Context: onClick(TrayClick::Right); break;
                case QSystemTrayIcon::DoubleClick: onClick(TrayClick::Double); break;
                case QSystemTrayIcon::MiddleClick: onClick(TrayClick::Middle); break;
                default: break;
                }
            });
        }
        icon_->setIcon(icon);
        icon_->setToolTip(TrayToolTipMarkup(tip));
        icon_->show();
        return icon_->isVisible();
    }
    void remove() override
    {
        if (icon_)
            icon_->hide();
    }
    bool isAdded() const override { return icon_ && icon_->isVisible(); }
    void setIcon(const QIcon& icon) override
    {
        if (icon_)
            icon_->setIcon(icon);
    }
    void setToolTip(const QString& tip) override
    {
        if (icon_)
            icon_->setToolTip(TrayToolTipMarkup(tip));
    }
    void showBalloon(const QString& title, const QString& text, BalloonIcon icon, int msecs) override
    {
        // A hidden icon still passes this test, since remove() keeps the object.
        if (!icon_)
            return;
        QSystemTrayIcon::MessageIcon i = QSystemTrayIcon::NoIcon;
        switch (icon) {
        case BalloonIcon::None: i = QSystemTrayIcon::NoIcon; break;
        case BalloonIcon::Info: i = QSystemTrayIcon::Information; break;
        case BalloonIcon::Warning: i = QSystemTrayIcon::Warning; break;
        case BalloonIcon::Error: i = QSystemTrayIcon::Critical; break;
        }
        icon_->showMessage(title, text, i, msecs);
    }
    QPoint cursorPos() const override { return QCursor::pos(); }
    // An empty rectangle means there is no visible icon to place anything by.
    QRect iconGeometry() const override { return icon_ && icon_->isVisible() ? icon_->geometry() : QRect(); }
    QRect panelGeometry() const override { return TrayPanelGeometry(); }

private:
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace

QString TrayToolTipMarkup(const QString& text)
{
    // Tray hosts read a tooltip as markup when it looks like markup; as a
    // paragraph of escaped text it always shows exactly as given.
    QString t = text;
    // With bare line feeds a blank line is two adjacent "\n", which the conversion turns into a
    // paragraph break; a "\r" between them would hide that.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Qt::convertFromPlainText(t, Qt::WhiteSpaceNormal);
}

Tray* MakeRealTray() { return new RealTray; }
