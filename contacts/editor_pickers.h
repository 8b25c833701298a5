#pragma once
// The date pickers the contact editor opens (solar, lunar, month and day),
// with their hand-over values as arguments. The stand-in opens nothing.
#include "core/seam.h"

#include <QPoint>
#include <QString>

class QWidget;

class EditorPickers {
public:
    virtual ~EditorPickers() = default;
    // The solar (`lunar` false) or lunar picker at `at` (screen position),
    // starting from gl / nl; a picked day sets both texts. False when closed
    // without a pick.
    virtual bool pickDate(QWidget* /*owner*/, const QPoint& /*at*/, bool /*lunar*/, QString& /*gl*/,
                          QString& /*nl*/)
    {
        return false;
    }
    // The month/day entry; true with both texts set when accepted.
    virtual bool pickMonthDay(QWidget* /*owner*/, const QPoint& /*at*/, bool /*solar*/, QString& /*gl*/,
                              QString& /*nl*/)
    {
        return false;
    }
};

inline EditorPickers& editorPickers() { return Seam<EditorPickers>::get(); }
inline void SetEditorPickers(EditorPickers* impl) { Seam<EditorPickers>::set(impl); }
