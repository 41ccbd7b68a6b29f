#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

// A program of this build that a test starts, named by its path relative to the test binary's
// folder (orvelle_test_program in CMake), so the test runs from any working directory.
inline QString builtProgram(const char* pathFromTestBinary)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromUtf8(pathFromTestBinary));
}

// What one run of a program did; exitCode is -1 when it did not end normally within 30 s.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProgramRun runBuiltProgram(const char* pathFromTestBinary, const QStringList& args,
                                  const QByteArray& input = {})
{
    QProcess process;
    process.start(builtProgram(pathFromTestBinary), args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
