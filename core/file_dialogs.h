#pragma once
// The program's file choosers. Each returns the chosen full path, or "" when
// the user cancels. The dialogs themselves come from svc().fileDialogs.
#include <QString>

class QWidget;

// Open dialog, starting in `folder`. Kinds: 0 tab-separated text, 1 music
// (mp3, wav, mid), 2 the previous version's database (natus4.mdb), 3 our
// database (natus5.db), 4 any file, 5 Excel (xlsx, xls).
QString MyOpenFileDlg(QWidget* owner, int kind, const QString& title, const QString& folder);
// Save dialog in the program's folder. Kinds: 0 Excel, 1 Excel or
// tab-separated text, any other plain text.
QString MySaveFileDlg(QWidget* owner, int kind, const QString& title);
// Save dialog for a tab-separated text file, in the program's folder.
QString MySaveTxtDlg(QWidget* owner, const QString& title);
// Open dialog for a text file, in the current directory.
QString MyOpenTxtDlg(QWidget* owner, const QString& title);
