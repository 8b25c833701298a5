/*
 * Places a label at twip coordinates through TwRect; the parent widget passed to QLabel owns it.
 */
#include "frm_contact_common.h"

#include "twips.h"

#include <QLabel>

QLabel* TwLabel(QWidget* parent, const QString& text, int x, int y, int w, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(TwRect(x, y, w, 300));
    return l;
}
