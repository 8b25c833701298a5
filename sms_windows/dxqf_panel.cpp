/*
 * Works out, without touching a widget, what the group-send panel shows and enables, the window's
 * caption and how a placeholder enters the text. Without an account label the default state comes
 * back, with everything off and all counts zero.
 */
#include "dxqf_panel.h"

#include "dx_send_rules.h"

#include "core/database.h"
#include "core/helpers.h"

DxqfPanelState DxqfPanelFor(const DxqfPanelInput& in, const QDateTime& now)
{
    DxqfPanelState st;
    if (TrimBlanks(in.dxUser).isEmpty())
        return st;
    st.controls = true;
    st.ticked = in.ticked;
    st.extra = in.extra;
    st.total = in.ticked + in.extra;
    if (!TrimBlanks(WithoutLineBreaks(in.text)).isEmpty() && st.total > 0) {
        st.sendNow = true;
        st.sendLater = !in.modem && ChkYyTime(in.glText, in.hour, in.minute, now);
    }
    return st;
}

QString DxqfWindowCaption(bool open)
{
    return AppTitle() + (open ? QStringLiteral("[短信群发]") : QStringLiteral("[生日管理]"));
}

bool DxqfInsertCode(QString& text, int& selStart, int selLength, int k, int maxLength)
{
    const QStringList codes = GroupPlaceholders();
    if (k < 0 || k >= codes.size())
        return false;
    const QString& code = codes.at(k);
    // The selected characters leave before the code enters: 68 characters with 2 selected and a
    // 4-character code give 70.
    if (!CanInsertCode(text, selStart) || text.contains(code) || text.size() - selLength + code.size() > maxLength)
        return false;
    text.replace(selStart, selLength, code);
    selStart += int(code.size());
    return true;
}
