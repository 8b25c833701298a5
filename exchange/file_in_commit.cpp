/*
 * Carries out a confirmed import in a fixed order: settings, then contact rows, then the redraw of
 * the main window. The settings are committed before the rows are tried, so they stay stored when
 * the rows fail. The port receives the progress and failure texts along the way.
 */
#include "file_in_commit.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "platform/services.h"

FileInOutcome FileInCommit(const FileInInput& in, FileInPort& port)
{
    Station& s = g();
    FiSettings& fi = *in.fi;
    if (fi.FiDxSetup.DxUserFlag.str() == QLatin1String("1") && s.gDxSetup.DxUserFlag.str() == QLatin1String("1")) {
        svc().prompter->msgBox(QStringLiteral("要导入的生日文件里有短信帐号的配置信息,您需要在短信设置窗口\r\n"
                                              "里先注销掉系统当前短信帐号后重新再导入!"),
                               QStringLiteral("生日导入"), MsgIcon::Warning, MsgButtons::Ok, MsgOk);
        return FileInOutcome::Refused;
    }
    const QString failed = in.caption + ImportSettingsFailedText();
    port.setPanels(in.caption + QStringLiteral("进行中,请耐心稍候..."));
    if (in.haveLines) {
        if (!CommitImportSettings(fi)) {
            port.setPanels(failed);
            return FileInOutcome::SettingsFailed;
        }
        // Runs only once the settings are stored, so the running station does not take settings
        // whose commit failed.
        TakeImportSettings(fi, port);
    }
    const SettingsPart settings = in.haveLines                       ? SettingsPart::Imported
                                  : in.file && in.file->cfgDamaged ? SettingsPart::Damaged
                                                                   : SettingsPart::None;
    int stored = 0;
    const CommitOutcome r = CommitImportRecords(
        *in.rows, *in.file, in.caption, settings, [&](const QString& t) { port.setPanels(t); },
        [&](const QString& t) { port.setVerSelectPanel(t); }, stored);
    if (r == CommitOutcome::NotBegun && !in.haveLines) {
        port.setPanels(failed);
        return FileInOutcome::SettingsFailed;
    }
    // Once settings were taken, even a failed record import has to go on to the redraw below, so
    // this exit is only for files without settings lines.
    if ((r == CommitOutcome::Failed || r == CommitOutcome::NotBegun) && !in.haveLines)
        return FileInOutcome::Close;
    port.MyDisplayBirth();
    s.gTabNoFocus = true;
    port.TabStrip1_Click();
    return FileInOutcome::Close;
}
