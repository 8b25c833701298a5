#pragma once
// The small lists behind the editor's drop-downs: the salutations (Chenhu)
// and the departments/types of each category's class table.
#include "core/class_lists.h"

#include <QString>
#include <QStringList>

// Every Class of the class table of the category with that caption; false on
// a database error or when the tab's table is none of the eight fixed ones.
bool ReadClassList(const QString& caption, QStringList& classes);
// Adds the trimmed value; every error (a value listed already included) is ignored.
void AddChenhuRow(const QString& chenhu);
void AddClassRow(const QString& caption, const QString& cls);
