/*
 * Turns iCalendar read and write errors, and the outcomes of export and import, into the Chinese
 * sentences the records tab shows. icalErrorText picks a prefix from where the error sits: an
 * event title when one is set, else a line number above zero, else no prefix. reasonOf supplies
 * the sentence for the fault itself. The remaining functions wrap a count or a reason in a fixed
 * sentence.
 */
#include "plan_file_messages.h"

namespace plan_file_messages {

namespace {

using ical::IcalFault;

// A plan event's field as the app names it; a property of the file keeps its own name.
QString fieldName(const QString& field)
{
    // Built once on first use. A field not listed is returned unchanged, so file property names
    // pass through as written.
    static const QHash<QString, QString> names = {
        {QStringLiteral("id"), QStringLiteral("标识")},
        {QStringLiteral("startTime"), QStringLiteral("开始时间")},
        {QStringLiteral("endTime"), QStringLiteral("结束时间")},
        {QStringLiteral("deadline"), QStringLiteral("截止时间")},
        {QStringLiteral("streakDates"), QStringLiteral("打卡日期")},
        {QStringLiteral("habitExceptions"), QStringLiteral("单日安排")},
    };
    return names.value(field, field);
}

QString reasonOf(const ical::IcalError& e)
{
    // Field names are translated only when the error belongs to a titled event; otherwise e.field
    // stays as the file gives it.
    const QString field = e.title ? fieldName(e.field) : e.field;
    switch (e.fault) {
    case IcalFault::Empty:
        return QStringLiteral("文件是空的");
    case IcalFault::NotUtf8:
        return QStringLiteral("文字不是 UTF-8 编码");
    case IcalFault::FoldedFirst:
        return QStringLiteral("续行前面没有可接续的行");
    case IcalFault::NotContentLine:
        return QStringLiteral("“%1”不是“名称:值”形式的行").arg(e.detail);
    case IcalFault::WrongFirstComponent:
        // Uses e.field directly because here it names a component, not an event field.
        return QStringLiteral("文件必须以 BEGIN:%1 开头").arg(e.field);
    case IcalFault::OutsideComponent:
        return QStringLiteral("“%1”不在任何组件之内").arg(e.detail);
    case IcalFault::EndWithoutBegin:
        return QStringLiteral("END:%1 与 BEGIN:%2 不成对").arg(e.field, e.detail);
    case IcalFault::NeverClosed:
        return QStringLiteral("BEGIN:%1 没有对应的 END").arg(e.field);
    case IcalFault::NestingTooDeep:
        return QStringLiteral("组件嵌套超过 %1 层").arg(e.detail);
    case IcalFault::Unreadable:
        return QStringLiteral("无法作为 iCalendar 读取");
    case IcalFault::BadValue:
        return QStringLiteral("%1 的值无法读取").arg(field);
    case IcalFault::BadOrvelleValue:
        return QStringLiteral("%1 的值“%2”无效").arg(field, e.detail);
    case IcalFault::NotADateTime:
        return QStringLiteral("%1 不是日期时间").arg(field);
    case IcalFault::YearOutOfRange:
        // The year bounds come from ical::kFirstYear and ical::kLastYear, so the sentence follows
        // those constants.
        return QStringLiteral("%1 超出了 iCalendar 能保存的 %2 至 %3 年")
            .arg(field)
            .arg(ical::kFirstYear)
            .arg(ical::kLastYear);
    case IcalFault::NegativeDuration:
        return QStringLiteral("%1 是负的时长").arg(field);
    case IcalFault::UidTooLong:
        // e.detail carries the byte limit as text.
        return QStringLiteral("%1 超过 %2 个 UTF-8 字节").arg(field, e.detail);
    case IcalFault::UidControlCharacter:
        return QStringLiteral("%1 含有控制字符").arg(field);
    case IcalFault::ZoneTooCostly:
        return QStringLiteral("%1 所在的时区“%2”描述过于复杂，无法换算").arg(field, e.detail);
    case IcalFault::ZoneRuleUnsupported:
        return QStringLiteral("%1 所在的时区“%2”的规则不是按年重复的规则").arg(field, e.detail);
    case IcalFault::NotOneItem:
        return QStringLiteral("其中有 %1 个任务或事件，而不是一个").arg(e.detail);
    }
    // Reached only for a fault value outside the listed cases, which gives an empty reason.
    return {};
}

} // namespace

QString icalErrorText(const ical::IcalError& error)
{
    // A title, even an empty one, takes precedence over any line number.
    if (error.title) {
        const QString event = error.title->isEmpty() ? QStringLiteral("无标题的事件")
                                                     : QStringLiteral("事件“%1”").arg(*error.title);
        return QStringLiteral("%1：%2").arg(event, reasonOf(error));
    }
    // A line of zero or below counts as unknown, so the reason then stands alone.
    if (error.line > 0)
        return QStringLiteral("第 %1 行：%2").arg(error.line).arg(reasonOf(error));
    return reasonOf(error);
}

QString exported(qsizetype count)
{
    return QStringLiteral("已导出 %1 个事件").arg(count);
}

QString exportFailed(const QString& reason)
{
    return QStringLiteral("导出失败：%1").arg(reason);
}

QString imported(qsizetype count, int merged)
{
    const QString text = QStringLiteral("已导入 %1 个事件").arg(count);
    // The merge note is added only for a positive count. For example, 5 events with 2 merged give
    // 已导入 5 个事件（2 个重复的 UID 已合并）.
    return merged > 0 ? text + QStringLiteral("（%1 个重复的 UID 已合并）").arg(merged) : text;
}

QString importRefused(const QString& reason)
{
    return QStringLiteral("无法导入：%1").arg(reason);
}

QString importFailed(const QString& reason)
{
    return QStringLiteral("导入失败：%1").arg(reason);
}

} // namespace plan_file_messages
