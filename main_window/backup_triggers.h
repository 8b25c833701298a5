#pragma once
// The automatic text backups the main window starts after changes: all
// contacts with the settings, all notes, the whole work log. They choose the
// target and test its folder; the exporters write the files and report on
// status panel 1.

void MyAutoBkupV5();
void MyAutoBkupJsV5();
void MyAutoBkupRzV5();
