/*
 * Shows a frameless strip above the taskbar with two scrolling tickers, one for birthdays and one
 * for notes, and pictures for the tool menu, the message history and closing. A timer moves the
 * tickers, takes over new texts from the shared station and lets the strip follow the tray until
 * the user drags it. The child widgets send their mouse events through eventFilter, which turns
 * them into clicks, double-clicks or drags. While the password lock is on, the double-clicks and
 * the history picture do nothing.
 */
#include "frmNotify.h"

#include "frmGet.h"

#include "core/helpers.h"
#include "core/station.h"
#include "notes/notes_services.h"
#include "platform/services.h"
#include "sms_windows/sms_windows.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/tool_menu.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kStripWidth = 2230;  // inner width of each ticker strip, twips

// Paints a button picture in code: a rounded box in the given colour with one white glyph in the
// middle.
QPixmap picture(const QColor& fill, const QString& glyph)
{
    QPixmap pm(tw(300), tw(240));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(fill.darker(150));
    // The half-pixel inset keeps the outline, one pixel wide, inside the pixmap instead of cutting
    // it at the edges.
    p.drawRoundedRect(QRectF(0.5, 0.5, pm.width() - 1, pm.height() - 1), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(pm.height() - 4);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return pm;
}

QLabel* pictureLabel(QWidget* parent, const char* name, int x, int y, int w, int h, const QPixmap& pm,
                     const QString& tip)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    // The aspect ratio is kept, so a picture of 300 by 240 twips in a label of 240 by 240 shrinks
    // to 240 by 192.
    l->setPixmap(pm.scaled(tw(w), tw(h), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    l->setToolTip(tip);
    return l;
}

}  // namespace

// Has no parent widget, so it can stay on the screen while the main window is hidden. The main
// window must outlive it, as main_ is a reference, and its tool menu must exist already.
FrmNotify::FrmNotify(FrmGet& main)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), main_(main)
{
    setObjectName(QStringLiteral("frmNotify"));
    setFixedSize(tw(5385), tw(285));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(pal);

    Image4_ = pictureLabel(this, "Image4", 30, 30, 300, 240, picture(QColor(90, 110, 200), QStringLiteral("≡")),
                           QStringLiteral("功能菜单"));
    Image3_ = pictureLabel(this, "Image3", 330, 30, 300, 240, picture(QColor(60, 150, 90), QStringLiteral("信")),
                           QStringLiteral("短信记录"));

    // Each ticker label is a child of its own strip widget, which clips it; this is what makes the
    // text slide in and out at the strip's ends.
    Picture2_ = new QWidget(this);
    Picture2_->setObjectName(QStringLiteral("Picture2"));
    Picture2_->setGeometry(tw(630), 0, tw(kStripWidth), tw(285));
    lblJsNotify_ = new QLabel(Picture2_);
    lblJsNotify_->setObjectName(QStringLiteral("lblJsNotify"));
    lblJsNotify_->setToolTip(QStringLiteral("双击弹出详细记事提醒信息"));

    Picture1_ = new QWidget(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setGeometry(tw(2850), 0, tw(kStripWidth), tw(285));
    lblNotify_ = new QLabel(Picture1_);
    lblNotify_->setObjectName(QStringLiteral("lblNotify"));
    lblNotify_->setAttribute(Qt::WA_TranslucentBackground);
    lblNotify_->setToolTip(QStringLiteral("双击弹出详细生日提醒信息"));
    // The note ticker's label starts no drag: its presses stay with it.
    lblJsNotify_->setAttribute(Qt::WA_NoMousePropagation);
    for (QLabel* l : {lblJsNotify_, lblNotify_}) {
        // Names and notes as typed, never read as markup.
        l->setTextFormat(Qt::PlainText);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, QColor(128, 0, 0));
        l->setPalette(lp);
    }

    const QString closeTip = QStringLiteral("点击此关闭按钮退出");
    Image2_ = pictureLabel(this, "Image2", 5100, 20, 240, 240, picture(QColor(230, 60, 60), QStringLiteral("×")),
                           closeTip);
    Image1_ = pictureLabel(this, "Image1", 5100, 15, 240, 240, picture(QColor(150, 150, 180), QStringLiteral("×")),
                           closeTip);
    // Both close pictures lie in nearly the same place, so the stacking order decides which one is
    // seen.
    Image1_->raise();

    for (QWidget* w : {static_cast<QWidget*>(Image1_), static_cast<QWidget*>(Image2_),
                       static_cast<QWidget*>(Image3_), static_cast<QWidget*>(Image4_), Picture1_, Picture2_,
                       static_cast<QWidget*>(lblNotify_), static_cast<QWidget*>(lblJsNotify_)}) {
        // The children would get these events themselves; the filter lets the strip handle them in
        // one place.
        w->installEventFilter(this);
        // Without tracking, Qt reports moves only while a button is down, and the close picture
        // could not react to hovering.
        w->setMouseTracking(true);
    }
    setMouseTracking(true);

    mnuTool_ = main_.toolMenu().makeMenu(this, false);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // 20 twips every 60 ms make about 333 twips a second, so a text's left edge crosses the strip
    // of 2230 in nearly 7 seconds.
    Timer1_->setInterval(60);
    connect(Timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1_->start();
    placeLabels();
}

// Opacity, place and captions are set on the first showing. Later calls just bring the strip back,
// so a place chosen by dragging is kept.
void FrmNotify::Form_Show()
{
    if (!loaded_) {
        loaded_ = true;
        // Topmost (the window flag) and translucent, alpha 200 of 255.
        setWindowOpacity(200.0 / 255.0);
        placeAboveTaskbar();
        setCaptions();
    }
    show();
    raise();
}

bool FrmNotify::placeAboveTaskbar()
{
    const QRect screen = svc().screen->geometry();
    const QPoint at(screen.x() + screen.width() - width(), screen.y() + screen.height() - height() - GetTaskbarHeight());
    // Moves only when the place has changed, since the timer calls this again and again.
    if (pos() != at)
        move(at);
    // True once the tray has told where its icon or panel is. Until then Timer1_Timer does not use
    // up its follow ticks, so a late tray does not end the following too early.
    return svc().tray->iconGeometry().isValid() || svc().tray->panelGeometry().isValid();
}

void FrmNotify::setCaptions()
{
    const Station& s = g();
    lblNotify_->setText(s.gNotify);
    lblNotify_->adjustSize();
    // The status part is missing here; the next timer tick sees the difference and sets the full
    // text.
    lblJsNotify_->setText(s.gJsNotify);
    lblJsNotify_->adjustSize();
}

// The positions are kept in twips and turned into pixels here, so rounding does not add up from
// step to step.
void FrmNotify::placeLabels()
{
    lblNotify_->move(tw(notifyLeft_), tw(30));
    lblJsNotify_->move(tw(jsLeft_), tw(30));
}

void FrmNotify::Timer1_Timer()
{
    // The tray host may tell the icon's place only after the strip was
    // placed, and may still move the icon and its panel for a while: the
    // strip follows them, unless the user has moved it.
    if (loaded_ && !userMoved_ && followTicks_ > 0 && placeAboveTaskbar())
        --followTicks_;
    const Station& s = g();
    // The leading blanks keep the three status texts apart from the note text and from one
    // another.
    const QString status = QLatin1Char(' ') + s.gTxStatus[0] + QLatin1Char(' ') + s.gTxStatus[1] +
                           QLatin1Char(' ') + s.gTxStatus[2];
    // The label is set and measured again only when the text has changed, not on each tick.
    if (lblNotify_->text() != s.gNotify) {
        lblNotify_->setText(s.gNotify);
        lblNotify_->adjustSize();
    }
    notifyLeft_ -= 20;
    // The label's width is in pixels and the position in twips, hence the 15. A label 100 wide has
    // left the strip once the position falls below -1500; it then starts again at the right end,
    // 2230.
    if (notifyLeft_ + lblNotify_->width() * 15 < 0)
        notifyLeft_ = kStripWidth;
    const QString js = s.gJsNotify + status;
    if (lblJsNotify_->text() != js) {
        lblJsNotify_->setText(js);
        lblJsNotify_->adjustSize();
    }
    // The note ticker has its own position, so the two texts wrap independently, each by its own
    // length.
    jsLeft_ -= 20;
    if (jsLeft_ + lblJsNotify_->width() * 15 < 0)
        jsLeft_ = kStripWidth;
    placeLabels();
}

void FrmNotify::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event comes on losing activation as well; the captions are refreshed just on gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        setCaptions();
}

// True when the lock is in use (intClient 1) and nobody is logged in, the same test that ProcCmd
// makes for the menus.
bool FrmNotify::lockedOut() const
{
    const Station& s = g();
    return s.gSetup.intClient == 1 && !s.gLogin;
}

void FrmNotify::lblNotify_DblClick()
{
    if (lockedOut())
        return;
    // The today list places itself on the strip when it loads.
    g().gHappenFromBar = true;
    auto* d = qobject_cast<QDialog*>(forms().loadFromFactory(QStringLiteral("frmHappen")));
    if (!d) {
        // No list was made that could use up the flag, so it is taken back here. Otherwise the
        // next list opened from elsewhere would be placed on the strip.
        g().gHappenFromBar = false;
        return;
    }
    RunModal(d);
    forms().unload(QStringLiteral("frmHappen"));
}

void FrmNotify::lblJsNotify_DblClick()
{
    if (lockedOut())
        return;
    RunInModalBracket([this] {
        // The flag holds just for this call, so the note window can tell that it was opened from
        // the strip.
        g().gJsContentFromBar = true;
        notesWindows().showJsContent(this);
        g().gJsContentFromBar = false;
    });
}

void FrmNotify::Image3_Click()
{
    // The menu entry stands in for the right: ProcCmd disables it without the message right or
    // during a modal dialog. A missing entry does not block the click.
    QAction* dxqf = main_.action(QStringLiteral("mnuDxqf"));
    if (lockedOut() || (dxqf && !dxqf->isEnabled()))
        return;
    Station& s = g();
    RunInModalBracket([this, &s] {
        // Cleared before the window opens, so an error found afterwards comes from this visit and
        // not from an earlier one.
        s.gDxNetErr = false;
        smsWindows().showDxHist(this);
    });
    // Handled after the bracket has ended, and only on a station whose strC_S is "C".
    if (s.gDxNetErr && s.gSetup.strC_S == QLatin1String("C"))
        main_.logic().ProcOffLine();
    s.gDxNetErr = false;
}

void FrmNotify::Image4_MouseDown() { mnuTool_->popup(svc().tray->cursorPos()); }

void FrmNotify::closePicture_Click()
{
    hide();
    // Keeps the menu's mark in step with the hidden strip. setChecked does not emit triggered, so
    // a command tied to that signal is not run again.
    if (QAction* a = main_.action(QStringLiteral("mnuFudong")))
        a->setChecked(false);
}

// Dragging: only a pressed button moves the strip; hovering never does.
void FrmNotify::startDrag(const QPoint& global)
{
    dragging_ = true;
    // The offset keeps the grabbed point under the pointer. A press at (1000, 700) on a strip at
    // (900, 690) stores (100, 10); a move to (1010, 705) then puts the strip at (910, 695).
    dragOffset_ = global - frameGeometry().topLeft();
}

void FrmNotify::dragTo(const QPoint& global)
{
    // Moves that did not begin with a press on a drag source are ignored, such as those begun on
    // the note ticker's label.
    if (!dragging_)
        return;
    move(global - dragOffset_);
    // From here on the timer no longer pulls the strip back to the taskbar.
    userMoved_ = true;
}

void FrmNotify::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        startDrag(e->globalPosition().toPoint());
}

void FrmNotify::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        dragTo(e->globalPosition().toPoint());
    // Over the body the normal close picture comes back to the front.
    Image1_->raise();
}

void FrmNotify::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// True ends an event here; false lets it go on to the child and, if that ignores it, up to the
// strip's own mouse handlers.
bool FrmNotify::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == Image1_ && t == QEvent::MouseMove) {
        Image2_->raise();
        return false;
    }
    if ((watched == Image1_ || watched == Image2_) && t == QEvent::MouseButtonPress) {
        closePicture_Click();
        return true;
    }
    if (watched == Image4_ && t == QEvent::MouseButtonPress) {
        Image4_MouseDown();
        return true;
    }
    if (watched == Image3_ && t == QEvent::MouseButtonPress) {
        Image3_Click();
        return true;
    }
    if (watched == lblNotify_ && t == QEvent::MouseButtonDblClick) {
        lblNotify_DblClick();
        return true;
    }
    if (watched == lblJsNotify_ && t == QEvent::MouseButtonDblClick) {
        lblJsNotify_DblClick();
        return true;
    }
    // The note label is left out, but the strip widget around it still starts a drag.
    const bool dragSource = watched == Picture1_ || watched == Picture2_ || watched == lblNotify_;
    if (dragSource && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove)) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
            startDrag(me->globalPosition().toPoint());
        else if (t == QEvent::MouseMove && (me->buttons() & Qt::LeftButton))
            dragTo(me->globalPosition().toPoint());
        // The same press or move may reach the strip's own handler as well. That does no harm,
        // since the same pointer position gives the same offset and the same place.
        return false;
    }
    // The note label is included because its events do not travel up to mouseReleaseEvent.
    if ((dragSource || watched == lblJsNotify_) && t == QEvent::MouseButtonRelease)
        dragging_ = false;
    return false;
}
