#pragma once
// File operations with the guarantees the data files need.
#include <QString>

// Flushes a file's contents to the disk.
bool SyncFile(const QString& path);
// Renames `from` over `to` in one step: `to` is either the old or the new file.
// `durable`: the new name is flushed to the disk before the call returns.
bool ReplaceFile(const QString& from, const QString& to, bool durable = true);
// Tests only: `notice` hears of every file and folder flushed here (null: none).
void SetSyncNotice(void (*notice)(const QString& path));
// Do both paths name one existing file (the same file of the same device,
// whatever links or relative parts lead to it)?
bool SameFile(const QString& a, const QString& b);
// What is at `path` itself (a link is not followed).
enum class FileKind { None, File, Folder, Link, Socket, Pipe, Device };
FileKind FileKindAt(const QString& path);
