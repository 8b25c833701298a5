#pragma once
// Storing the ticked rows of the import preview: one transaction, so the first
// record that cannot be stored undoes every record of the import.
#include "preview_rows.h"

#include "core/text_sink.h"

// The stored date text of a preview date column and its mode column: lunar
// "农历YYYY年 MM月DD日" ("闰" for a leap month) or solar "公历YYYY年 MM月DD日";
// empty for an empty or unreadable date.
QString ImportDateText(const QString& date, const QString& mode);

// NotBegun: the transaction could not begin; nothing stored.
enum class CommitOutcome { NothingTicked, Stored, Failed, NotBegun };

// What became of the file's settings before the records: it had none, they
// were imported, or its settings block was damaged and none was taken.
enum class SettingsPart { None, Imported, Damaged };

// The words after the caption when the settings could not be imported.
QString ImportSettingsFailedText();

// Stores the ticked rows in their order through the contact services, taking
// the full remark and card history from `file` by the row's key. A repeated
// mobile or card (the row's mark) is left out of the stored record. `status`
// receives the progress and the final text; `settings` chooses the wording.
CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  SettingsPart settings, const TextSink& status, int& stored);
// The same with the progress and the final text told apart.
CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  SettingsPart settings, const TextSink& progress, const TextSink& status,
                                  int& stored);
