// 全部选择 in the import preview over 65,535 rows, as many as an old sheet
// holds: the window filled as the loader leaves it (repeated mobiles marked
// and unticked), shown, every row unticked, then all ticked and the list
// drawn. Target: under 100 ms.
#include "exchange/frmFileIn.h"
#include "exchange/ver_select.h"
#include "fakes/fake_services.h"
#include "support/none_held.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "window_shown.h"

#include <cstdlib>

namespace {

constexpr int kRows = 65535;

// A file's records as the loader leaves them: every seventh mobile number the
// same, so that those rows after the first are marked and unticked.
struct Session {
    Session()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        s.caption = QStringLiteral("导入生日记录");
        static const char* const kTypes[] = {"客户", "同事", "代理商", "供应商", "家人", "同学", "朋友", "其他"};
        for (int i = 0; i < kRows; ++i) {
            ImportLine line;
            line.rec.About = QStringLiteral("王客%1").arg(i);
            line.rec.Type = QString::fromUtf8(kTypes[i % 8]);
            line.rec.Class = QStringLiteral("部门%1").arg(i % 12);
            line.rec.Tel = i % 7 == 0 ? QStringLiteral("13812345678") : QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
            line.rec.Company = QStringLiteral("杭州某某科技有限公司第%1分公司").arg(i % 40);
            line.rec.Address = QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i % 500);
            line.beizhu = QStringLiteral("备注%1").arg(i);
            s.file.records.push_back(TakenRecord(line, FileVersion::V52));
        }
        NoneHeld probes;
        QString error;
        ok = s.rows.fill(s.file, FileVersion::V52, probes, QStringLiteral("导入"), error);
    }
    ImportSession s;
    bool ok = false;
};

void BM_PreviewTickAll65535Rows(benchmark::State& state)
{
    static Session session;
    if (!session.ok) {
        state.SkipWithError("no preview rows");
        return;
    }
    FrmFileIn w(session.s, [](const QString&) {}, nullptr);
    QTreeView* list = w.recordList();
    auto* ticked = w.findChild<QLabel*>(QStringLiteral("lblInValidNums"));
    w.show();
    WaitExposed(w);
    for (auto _ : state) {
        state.PauseTiming();
        w.lblSel_Click(1);
        list->viewport()->repaint();
        state.ResumeTiming();
        w.lblSel_Click(0);
        list->viewport()->repaint();  // drawn at once
    }
    if (list->model()->rowCount() != kRows || ticked->text() != QString::number(kRows))
        state.SkipWithError("not every row ticked");
    state.counters["rows"] = list->model()->rowCount();
}
BENCHMARK(BM_PreviewTickAll65535Rows)->Unit(benchmark::kMillisecond);

}  // namespace
