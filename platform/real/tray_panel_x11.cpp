// The panel that holds the system tray, asked of the X server: the tray host
// owns the selection _NET_SYSTEM_TRAY_S<screen> (the system tray protocol of
// freedesktop.org). Its owner window either sits inside the panel, or (as with
// trayer) is a hidden window of the same client as the panel, a window of
// type _NET_WM_WINDOW_TYPE_DOCK. Desktops that publish no work area still
// have such a panel.
#include "factories.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#ifdef NATUS_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* r)
{
    return Reply<T>(r, &std::free);
}

class X11 {
public:
    X11()
    {
        c_ = xcb_connect(nullptr, &screen_);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screen_ && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            return;
        root_ = it.data->root;
        clientBits_ = ~setup->resource_id_mask;
        tray_ = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen_));
        type_ = atom("_NET_WM_WINDOW_TYPE");
        dock_ = atom("_NET_WM_WINDOW_TYPE_DOCK");
        leader_ = atom("WM_CLIENT_LEADER");
        pid_ = atom("_NET_WM_PID");
    }
    ~X11() { xcb_disconnect(c_); }
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;

    // In the server's pixels; empty when no panel is found.
    QRect panel()
    {
        if (!root_ || !tray_)
            return {};
        auto owner = own(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, tray_), nullptr));
        if (!owner || owner->owner == XCB_NONE)
            return {};
        const xcb_window_t top = topLevel(owner->owner);
        if (!top)
            return {};
        const QRect shown = onScreen(top);
        if (shown.isValid())
            return shown;
        // A hidden owner: the dock window of the same client, told by its
        // leader, its process, or else by the bits the server gives every
        // window of one client (a hidden owner may carry neither property).
        const uint32_t leader = cardinal(top, leader_, XCB_ATOM_WINDOW);
        const uint32_t pid = cardinal(top, pid_, XCB_ATOM_CARDINAL);
        for (xcb_window_t w : children(root_)) {
            if (w == top || cardinal(w, type_, XCB_ATOM_ATOM) != dock_)
                continue;
            if ((leader && cardinal(w, leader_, XCB_ATOM_WINDOW) == leader) ||
                (pid && cardinal(w, pid_, XCB_ATOM_CARDINAL) == pid) || (w & clientBits_) == (top & clientBits_)) {
                const QRect r = onScreen(w);
                if (r.isValid())
                    return r;
            }
        }
        return {};
    }

private:
    xcb_atom_t atom(const std::string& name)
    {
        auto r = own(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 1, uint16_t(name.size()), name.data()), nullptr));
        return r ? r->atom : XCB_NONE;
    }

    std::vector<xcb_window_t> children(xcb_window_t w)
    {
        auto t = own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!t)
            return {};
        const xcb_window_t* k = xcb_query_tree_children(t.get());
        return std::vector<xcb_window_t>(k, k + xcb_query_tree_children_length(t.get()));
    }

    // The window's ancestor that is a child of the root.
    xcb_window_t topLevel(xcb_window_t w)
    {
        for (int depth = 0; depth < 64; ++depth) {
            auto t = own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
            if (!t)
                return XCB_NONE;
            if (t->parent == t->root || t->parent == XCB_NONE)
                return w;
            w = t->parent;
        }
        return XCB_NONE;
    }

    // The window's place in root coordinates when it is mapped and inside the
    // root; empty otherwise.
    QRect onScreen(xcb_window_t w)
    {
        auto a = own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE)
            return {};
        auto g = own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        auto at = own(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        auto rg = own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr));
        if (!g || !at || !rg)
            return {};
        const QRect r(at->dst_x, at->dst_y, g->width, g->height);
        const QRect rootRect(0, 0, rg->width, rg->height);
        return r.width() > 1 && r.height() > 1 && rootRect.contains(r) ? r : QRect();
    }

    // The first 32-bit value of a property; 0 when absent.
    uint32_t cardinal(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        if (!property)
            return 0;
        auto p = own(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 1), nullptr));
        if (!p || p->format != 32 || xcb_get_property_value_length(p.get()) < 4)
            return 0;
        return *static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
    }

    xcb_connection_t* c_ = nullptr;
    int screen_ = 0;
    xcb_window_t root_ = XCB_NONE;
    uint32_t clientBits_ = 0;
    xcb_atom_t tray_ = XCB_NONE, type_ = XCB_NONE, dock_ = XCB_NONE, leader_ = XCB_NONE, pid_ = XCB_NONE;
};

}  // namespace

QRect TrayPanelGeometry()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    static X11 x;
    // The ticker asks on its every tick until it knows: the server is asked
    // at most once a second.
    static QElapsedTimer since;
    static QRect last;
    if (since.isValid() && since.elapsed() < 1000)
        return last;
    since.start();
    const QRect r = x.panel();
    const QScreen* s = QGuiApplication::primaryScreen();
    const qreal ratio = s ? s->devicePixelRatio() : 1.0;
    last = ratio == 1.0 || !r.isValid()
               ? r
               : QRect(int(r.x() / ratio), int(r.y() / ratio), int(r.width() / ratio), int(r.height() / ratio));
    return last;
}

#else

QRect TrayPanelGeometry() { return {}; }

#endif
