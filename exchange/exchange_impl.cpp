/*
 * Passes the interface's export call on to the free function that writes the text file.
 */
#include "exchange_impl.h"

#include "contact_file_out.h"

bool RealExchangeServices::OutBirthToTxt(bool automatic, bool settings, const std::array<bool, 8>& tabs,
                                         const TextSink& sink, const QString& path)
{
    // Without the leading :: this would call the method itself again.
    return ::OutBirthToTxt(automatic, settings, tabs, sink, path);
}
