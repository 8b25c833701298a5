#pragma once
// A piece of work run in a child process under the simulated power cut: the
// power goes at change `cutAt` of the files in `folder` (0: never during the
// work; it goes once the work is done). Returns the changes the work made
// when uncut. For tests that link the power cut's file layer.
#include "platform/power_cut.h"
#include "support/test_db.h"

#include <QFile>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

inline int CutRun(const QString& folder, int cutAt, const std::function<void()>& work)
{
    TestFolder counting;
    const QString count = counting.path(QStringLiteral("changes"));
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        DbPowerCut::arm(folder, cutAt);
        work();
        QFile f(count);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(DbPowerCut::changes()));
        f.close();
        ::kill(::getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    QFile f(count);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toInt() : 0;
}
