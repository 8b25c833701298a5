#pragma once
// An .xlsx workbook encrypted as Excel encrypts one whose structure is
// protected: a compound file whose EncryptedPackage stream holds the zip,
// encrypted as its EncryptionInfo stream says, with ECMA-376 standard
// encryption (AES in ECB mode, its key from SHA-1) or agile encryption (AES
// in CBC mode, a segment of 4096 bytes at a time, keys from SHA-1 or SHA-2,
// and an HMAC of the whole encrypted stream). As for an .xls, only Excel's
// default password is tried: a workbook under a password of the user's
// stays locked. The package is decrypted as the zip reader reads it: the
// read holds a segment of it, never the whole.
#include "compound_file.h"
#include "sheet_cells.h"

#include <QString>

// The sheet named `sheet` of the encrypted workbook in `file`, which holds
// both streams. Protected for another password or an encryption of another
// kind, Damaged where the encrypted stream is not what its HMAC says it is.
SheetRead ReadEncryptedXlsx(const CompoundFile& file, const QString& sheet, RowFeed& feed, int& width,
                            QString* name = nullptr);
