#include "frm_preview_list.h"

#include "preview_rows.h"

#include "platform/services.h"

#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVariant>

QString MarkWord(const QString& word, int mark)
{
    const auto c = DupMarkColour(mark);
    const QString colour = c ? QColor((*c)[0], (*c)[1], (*c)[2]).name() : QStringLiteral("inherit");
    return QStringLiteral("<span style=\"color:%1\">").arg(colour) + word + QStringLiteral("</span>");
}

int ShowTickCounts(const QTreeWidget* list, QLabel* all, QLabel* ticked)
{
    const int rows = list->topLevelItemCount();
    int n = 0;
    for (int i = 0; i < rows; ++i)
        n += list->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    all->setText(QString::number(rows));
    ticked->setText(QString::number(n));
    return n;
}

void TickAll(QTreeWidget* list, bool on)
{
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    {
        // Told of each row, the view finds where the row stands by adding up
        // the heights of the rows above it, to repaint it: seconds over a long
        // list. A tick changes no row's height, so the model stays quiet and
        // the view is repainted once.
        const QSignalBlocker quiet(list->model());
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, state);
    }
    list->viewport()->update();
}

void SortByColumn(QTreeWidget* list, int column)
{
    list->sortItems(column, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, Qt::AscendingOrder);
}

void SetPanelNow(QLabel* panel, const QString& text)
{
    panel->setText(text);
    // Each panel keeps the moment of its last paint.
    const char* const kPainted = "natusPaintedAt";
    const QVariant painted = panel->property(kPainted);
    const qint64 now = svc().clock->msecs();
    if (painted.isValid() && now >= painted.toLongLong() && now - painted.toLongLong() < 100)
        return;
    panel->setProperty(kPainted, now);
    panel->repaint();
}
