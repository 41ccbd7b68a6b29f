#pragma once

#include <QCoreApplication>
#include <QDir>

// A program of this build that a test starts, named by its path relative to the test binary's
// folder (orvelle_test_program in CMake), so the test runs from any working directory.
inline QString builtProgram(const char* pathFromTestBinary)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromUtf8(pathFromTestBinary));
}
