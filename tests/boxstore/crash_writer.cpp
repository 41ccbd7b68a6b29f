// Writes to the box "crash" in <dir> until killed, printing the number of each op once its
// completion reported it durable. Usage: box_crash_writer <dir> <run>
#include "boxstore/box_store.h"
#include "crash_schedule.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const int run = QString::fromLocal8Bit(argv[2]).toInt();
    box::BoxStore store(QString::fromLocal8Bit(argv[1]));
    box::OpenError error;
    box::Box* box = store.openBox("crash", &error);
    if (!box) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return 3;
    }
    for (int i = 0;; i += boxtest::kCrashGroup) {
        for (int j = i; j < i + boxtest::kCrashGroup; ++j) {
            const boxtest::CrashOp op = boxtest::crashOp(run, j);
            auto acknowledge = [j](const QString& e) {
                if (!e.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(e));
                    std::_Exit(4);
                }
                std::printf("%d\n", j);
                std::fflush(stdout);
            };
            if (op.remove)
                box->remove(op.key, acknowledge);
            else
                box->put(op.key, box::Value::integer(op.value), acknowledge);
        }
        box->flush();
    }
}
