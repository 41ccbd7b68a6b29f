#include "app/planfile/plan_file_messages.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ical::IcalError;
using ical::IcalFault;

// Lets IcalError be stored in a QTest data column; addColumn<IcalError> needs it registered as a
// metatype.
Q_DECLARE_METATYPE(ical::IcalError)

class TestPlanFileMessages : public QObject
{
    Q_OBJECT

private slots:
    void saysWhatWentWrong_data();
    void saysWhatWentWrong();
};

void TestPlanFileMessages::saysWhatWentWrong_data()
{
    QTest::addColumn<IcalError>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("a line's fault") << IcalError{IcalFault::NestingTooDeep, 17, {}, u"16"_s, {}}
                                    << u"第 17 行：组件嵌套超过 16 层"_s;
    QTest::newRow("a property's fault")
        << IcalError{IcalFault::NegativeDuration, 6, u"DURATION"_s, {}, {}}
        << u"第 6 行：DURATION 是负的时长"_s;
    QTest::newRow("a zone's fault")
        << IcalError{IcalFault::ZoneTooCostly, 30010, u"DUE"_s, u"Harbour Time"_s, {}}
        << u"第 30010 行：DUE 所在的时区“Harbour Time”描述过于复杂，无法换算"_s;
    QTest::newRow("no line to blame") << IcalError{IcalFault::NotOneItem, 0, {}, u"2"_s, {}}
                                      << u"其中有 2 个任务或事件，而不是一个"_s;
    // Writing names the event by its title and the field as the app calls it.
    QTest::newRow("an event's field")
        << IcalError{IcalFault::YearOutOfRange, 0, u"deadline"_s, {}, u"千年之约"_s}
        << u"事件“千年之约”：截止时间 超出了 iCalendar 能保存的 1 至 3000 年"_s;
    // A null title is written as 无标题的事件 in place of a quoted title, and the field id is shown as
    // 标识.
    QTest::newRow("an untitled event")
        << IcalError{IcalFault::UidControlCharacter, 0, u"id"_s, {}, QString()}
        << u"无标题的事件：标识 含有控制字符"_s;
}

void TestPlanFileMessages::saysWhatWentWrong()
{
    QFETCH(IcalError, error);
    QFETCH(QString, text);
    QCOMPARE(plan_file_messages::icalErrorText(error), text);
}

QTEST_GUILESS_MAIN(TestPlanFileMessages)
#include "tst_plan_file_messages.moc"
