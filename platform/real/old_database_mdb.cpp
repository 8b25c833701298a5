// The previous version's Access file through mdbtools (read only).
#include "factories.h"

#include "platform/old_database.h"

#include <QFile>
#include <QFileInfo>

#include <glib.h>
// glib first: mdbtools.h uses its types without including it.
#include <mdbtools.h>

#include <vector>

namespace {

bool isText(int type) { return type == MDB_TEXT || type == MDB_MEMO; }
// Pictures and other binary values are never read (they would not fit a text).
bool isBinary(int type) { return type == MDB_OLE || type == MDB_BINARY || type == MDB_COMPLEX; }

class MdbOldDatabase : public OldDatabase {
public:
    ~MdbOldDatabase() override { close(); }

    bool open(const QString& path, const QString& password) override
    {
        // mdbtools reads a Jet 4 file's pages without its database password
        // and offers no way to check one, so the setting is not used here.
        Q_UNUSED(password);
        close();
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || !info.isReadable())
            return false;
        const QByteArray name = QFile::encodeName(info.absoluteFilePath());
        mdb_ = mdb_open(name.constData(), MDB_NOFLAGS);
        if (!mdb_)
            return false;
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            close();
            return false;
        }
        return true;
    }

    void close() override
    {
        if (mdb_)
            mdb_close(mdb_);
        mdb_ = nullptr;
    }

    bool readTable(const QString& tableName, OldTable& out) override
    {
        out = OldTable();
        if (!mdb_ || !mdb_->catalog)
            return false;
        MdbCatalogEntry* entry = nullptr;
        for (unsigned i = 0; i < mdb_->catalog->len; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type == MDB_TABLE &&
                QString::fromUtf8(e->object_name).compare(tableName, Qt::CaseInsensitive) == 0) {
                entry = e;
                break;
            }
        }
        if (!entry)
            return false;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table)
            return false;
        bool ok = mdb_read_columns(table) != nullptr && mdb_rewind_table(table) == 0;
        const unsigned n = ok ? table->num_cols : 0;
        std::vector<std::vector<char>> values(n, std::vector<char>(mdb_->bind_size + 1, 0));
        std::vector<int> lengths(n, 0), types(n, 0);
        for (unsigned c = 0; c < n; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            out.columns << QString::fromUtf8(col->name);
            types[c] = col->col_type;
            if (!isBinary(types[c]))
                mdb_bind_column(table, int(c) + 1, values[c].data(), &lengths[c]);
        }
        while (ok && mdb_fetch_row(table)) {
            QList<std::optional<QString>> row;
            for (unsigned c = 0; c < n; ++c) {
                // An unset number or date binds as nothing; a text cannot tell
                // Null from a text of no characters and reads as the latter.
                if (isBinary(types[c]) || (lengths[c] <= 0 && !isText(types[c]) && types[c] != MDB_BOOL))
                    row << std::nullopt;
                else
                    row << QString::fromUtf8(values[c].data(), qMax(0, lengths[c]));
            }
            out.rows << row;
        }
        mdb_free_tabledef(table);
        return ok;
    }

private:
    MdbHandle* mdb_ = nullptr;
};

class MdbOldDatabases : public OldDatabases {
public:
    std::unique_ptr<OldDatabase> create() override { return std::make_unique<MdbOldDatabase>(); }
};

}  // namespace

OldDatabases* MakeRealOldDatabases() { return new MdbOldDatabases(); }
