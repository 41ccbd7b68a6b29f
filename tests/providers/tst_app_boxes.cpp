/*
 * Checks AppBoxesOpening, which opens the app's boxes in a documents folder and hands them over
 * through take(). The boxes must belong to the calling thread and finish their writes there, and a
 * documents path that cannot be created must fail with an Io error naming the path.
 */
#include "providers/app_boxes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestAppBoxes : public QObject
{
    Q_OBJECT
private slots:
    // Opened on another thread, the boxes must still complete their writes on the thread that
    // takes them, through its event loop.
    void boxesOpenedAsideServeTheTakingThread()
    {
        QTemporaryDir documents;
        AppBoxesOpening opening(documents.path());
        AppBoxes boxes;
        box::OpenError error;
        // take() returns false on failure and fills error; its message is shown if the check
        // fails.
        QVERIFY2(opening.take(boxes, &error), qPrintable(error.message));
        QVERIFY(boxes.planEvents && boxes.settings);
        QCOMPARE(boxes.planEvents->name(), QString(AppBoxes::kPlanEvents));
        // Each box has to live on the thread that took it, or its completions would arrive
        // elsewhere.
        for (box::Box* opened : {boxes.planEvents, boxes.settings})
            QCOMPARE(opened->thread(), QThread::currentThread());

        QThread* completedOn = nullptr;
        QString result = "pending";
        // The completion receives an empty string on success and an error message otherwise.
        boxes.settings->put("theme_mode", box::Value::text("dark"), [&](const QString& e) {
            completedOn = QThread::currentThread();
            result = e;
        });
        // Spins the event loop until the completion runs, since the write completes through it.
        QTRY_VERIFY_WITH_TIMEOUT(completedOn, 10000);
        QCOMPARE(completedOn, QThread::currentThread());
        QCOMPARE(result, QString());
        // The setting must actually reach the settings box's file on disk.
        QVERIFY(QFile(documents.filePath("app_settings.data")).size() > 0);
    }

    void failedOpeningIsTakenAsAnError()
    {
        QTemporaryDir parent;
        // A plain file where a folder must go, so the Documents folder under it cannot be created.
        QFile blocker(parent.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppBoxesOpening opening(parent.filePath("not-a-folder/Documents"));
        AppBoxes boxes;
        box::OpenError error;
        QVERIFY(!opening.take(boxes, &error));
        QCOMPARE(error.kind, box::OpenError::Kind::Io);
        QVERIFY2(error.message.contains("not-a-folder"), qPrintable(error.message));
    }
};

QTEST_GUILESS_MAIN(TestAppBoxes)
#include "tst_app_boxes.moc"
