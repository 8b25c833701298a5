#pragma once
// The import from the previous version's database file: opens as a modal
// dialog over the version choice window; its outcome goes to that window's
// status panel through setPanel.
#include <QString>
#include <functional>

class QWidget;

void ShowMdbV40(QWidget* owner, const QString& path, const std::function<void(const QString&)>& setPanel);
