#pragma once
// Where an export reports its progress and result (the target control of the
// exports: a status panel, a label).
#include <QString>
#include <functional>

using TextSink = std::function<void(const QString&)>;
