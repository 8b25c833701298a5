/*
 * Cuts from the text's start, counting code page bytes, not characters.
 */
#include "tray_text.h"

#include "core/helpers.h"
#include "platform/ansi_codec.h"

QString CutToAnsiBytes(const QString& text, int bytes)
{
    return CutStrByBytes(0, text, bytes, AnsiWidth(text));
}
