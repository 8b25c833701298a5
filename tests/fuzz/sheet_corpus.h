#pragma once
// Hand-made hostile workbooks and their parts, as inputs of the fuzz harness,
// each with what the reader must answer.
#include "fuzz/sheet_harness.h"

#include <QList>
#include <QString>
#include <optional>

struct FuzzCase {
    QString name;
    QByteArray input;                  // with its kind byte
    SheetRead expect = SheetRead::Ok;
    std::optional<int> rows;           // rows a sheet read must have
    bool mutate = true;                // worth mutating (not a bomb, whose every run is long)
};

QList<FuzzCase> HostileWorkbooks();
