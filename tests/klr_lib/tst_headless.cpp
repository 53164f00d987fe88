// Console programs and engines over klr_lib need no display: a program that runs the Qt Core
// engines starts and succeeds with no display variables at all, where a GUI application fails.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace {

struct TRun {
    int exitCode = -1;
    bool crashed = false;
    QString out, err;
};

TRun RunProbe(const QStringList& args) {
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/klr_lib_headless_probe");
    TRun r;
    EXPECT_TRUE(QFile::exists(probe)) << qPrintable(probe);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME"})
        env.remove(QLatin1String(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(probe, args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(120000));
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace

TEST(Headless, EnginesOfTheFrameworkRunWithNoDisplay) {
    const TRun r = RunProbe({});
    EXPECT_FALSE(r.crashed) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("registry"), QStringLiteral("job queue"), QStringLiteral("diff")}))
        << qPrintable(r.err);
}

// The control: the same environment really has no display, so a GUI application cannot start
TEST(Headless, AGuiApplicationCannotStartInThatEnvironment) {
    const TRun r = RunProbe({QStringLiteral("--gui")});
    EXPECT_TRUE(r.crashed || r.exitCode != 0) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains(QLatin1String("gui")));
}
