#pragma once
// What other folders use of the data exchange: the contact export behind the
// automatic backup (ExchangeServices) and the import, export, report and
// reminder-list export windows (ExchangeWindows). NullExchangeServices and
// NullExchangeWindows stand in until the data exchange is installed: the
// windows do not open and the export writes nothing (and says so).
#include "core/seam.h"
#include "core/text_sink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QWidget;

class ExchangeServices {
public:
    virtual ~ExchangeServices() = default;
    // The contacts of the chosen tabs (0..7), with the settings sections when
    // `settings`; an empty path writes nothing. True on success.
    virtual bool OutBirthToTxt(bool automatic, bool settings, const std::array<bool, 8>& tabs, const TextSink& sink,
                               const QString& path) = 0;
};

class ExchangeWindows {
public:
    virtual ~ExchangeWindows() = default;
    // frmVerSelect (import), modal.
    virtual void showVerSelect(QWidget* owner) = 0;
    // frmFileOut (export), modal, and what the main loop calls while it is open.
    virtual void showFileOut(QWidget* owner) = 0;
    virtual void RefreshFileOutType() = 0;
    virtual void setFileOutPanel(const QString& text) = 0;
    // frmQuery (this year's reminders by month), modal.
    virtual void showQuery(QWidget* owner) = 0;
    // frmTxSaveAs (reminder-list export), modal; title is the day list's
    // header text, rows its rows (each the row's text, then its 31 cells).
    virtual void showTxSaveAs(QWidget* owner, const QString& title, const QList<QStringList>& rows) = 0;
};

class NullExchangeServices : public ExchangeServices {
public:
    bool OutBirthToTxt(bool, bool, const std::array<bool, 8>&, const TextSink& sink, const QString& path) override
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("生日记录导出功能尚未提供"));
        return path.isEmpty();
    }
};

class NullExchangeWindows : public ExchangeWindows {
public:
    void showVerSelect(QWidget*) override {}
    void showFileOut(QWidget*) override {}
    void RefreshFileOutType() override {}
    void setFileOutPanel(const QString&) override {}
    void showQuery(QWidget*) override {}
    void showTxSaveAs(QWidget*, const QString&, const QList<QStringList>&) override {}
};

inline ExchangeServices& exchangeServices() { return Seam<ExchangeServices, NullExchangeServices>::get(); }
inline void SetExchangeServices(ExchangeServices* impl) { Seam<ExchangeServices, NullExchangeServices>::set(impl); }
inline ExchangeWindows& exchangeWindows() { return Seam<ExchangeWindows, NullExchangeWindows>::get(); }
inline void SetExchangeWindows(ExchangeWindows* impl) { Seam<ExchangeWindows, NullExchangeWindows>::set(impl); }
