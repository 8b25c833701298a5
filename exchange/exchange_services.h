#pragma once
// What the core and the main window use of the data exchange: the contact
// export behind the automatic backup, the import, export, report and
// reminder-list export windows.
//
// Until the data exchange is built this is its stand-in: the windows do not
// open and the export writes nothing (and says so).
#include "core/seam.h"
#include "notes/notes_services.h"

#include <QString>
#include <array>

class QWidget;

class ExchangeServices {
public:
    virtual ~ExchangeServices() = default;
    virtual bool OutBirthToTxt(bool /*automatic*/, bool /*settings*/, const std::array<bool, 8>& /*tabs*/,
                               const TextSink& sink, const QString& path)
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("生日记录导出功能尚未提供"));
        return path.isEmpty();
    }
    virtual void showVerSelect(QWidget* /*owner*/) {}
    virtual void showFileOut(QWidget* /*owner*/) {}
    // Public method of frmFileOut the main loop calls while it is open.
    virtual void RefreshFileOutType() {}
    virtual void setFileOutPanel(const QString& /*text*/) {}
    virtual void showQuery(QWidget* /*owner*/) {}
    virtual void showTxSaveAs(QWidget* /*owner*/, const QString& /*title*/) {}
};

inline ExchangeServices& exchangeServices() { return Seam<ExchangeServices>::get(); }
inline void SetExchangeServices(ExchangeServices* impl) { Seam<ExchangeServices>::set(impl); }
