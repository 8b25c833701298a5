#pragma once
// Where an export reports its progress and result (the target control of the
// exports: a status panel, a label).
#include <QString>
#include <functional>

using TextSink = std::function<void(const QString&)>;

// Tells the sink, when there is one.
inline void Tell(const TextSink& sink, const QString& text)
{
    if (sink)
        sink(text);
}
