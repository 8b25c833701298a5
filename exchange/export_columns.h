#pragma once
// The columns of the export, as its rows are read back: one numbering for
// every reader of a row (its parser, the row's own reading, the judgement
// of the whole list).

// The columns of a version-5.2 line; those of the other versions hold the
// same values. A value kept in the remark goes under its column's title.
// The mode of a date is the column after it; the three columns of extra
// date k (0 to 7) begin at kColExtra + 3k.
enum Column {
    kColName = 0,
    kColType = 1,
    kColClass = 2,
    kColMobile = 3,
    kColOther = 4,
    kColBirth = 5,
    kColWedding = 7,
    kColNo = 9,
    kColNoType = 10,
    kColJifen = 11,
    kColHistory = 12,
    kColJsNo = 13,
    kColNums = 14,
    kColDuanxin = 15,
    kColSex = 16,
    kColNichen = 17,
    kColChenhu = 18,
    kColQQ = 19,
    kColCompany = 20,
    kColAddress = 21,
    kColSfzNo = 22,
    kColPic = 23,
    kColRemark = 24,
    kColExtra = 25,
    kColReturn = 49,
};
