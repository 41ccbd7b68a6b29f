/*
 * Builds the two texts of a chat request. aiSystemPrompt writes fixed instructions stamped with
 * the given date and weekday, which ask for the fenced json array that ai_reply.cpp parses.
 * aiChatRequestBody concatenates the JSON body by hand and quotes each value through jsonQuoted.
 */
#include "ai_request.h"

#include "services/json_text.h"

#include <QStringList>

namespace {

QString weekdayName(int dayOfWeek)
{
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the index dayOfWeek - 1.
    static const char16_t* const names[] = {u"周一", u"周二", u"周三", u"周四",
                                            u"周五", u"周六", u"周日"};
    return QString::fromUtf16(names[dayOfWeek - 1]);
}

// Writes one {"role":...,"content":...} object; the caller places the comma between two of them.
void appendMessage(QString& out, const QString& role, const QString& content)
{
    out += u"{\"role\":";
    out += jsonQuoted(role);
    out += u",\"content\":";
    out += jsonQuoted(content);
    out += u'}';
}

} // namespace

QString aiSystemPrompt(QDate today)
{
    // The member names in the example must stay the ones proposedEvent reads (title, startTime,
    // endTime, location, isImportant, isUrgent). Otherwise proposed events lose their values.
    const QStringList lines = {
        QStringLiteral("你是一个智能日程管理助手，请帮助用户规划时间、拆解任务。"),
        QStringLiteral("当前日期是: %1年%2月%3日 (%4)。")
            .arg(today.year())
            .arg(today.month())
            .arg(today.day())
            .arg(weekdayName(today.dayOfWeek())),
        QStringLiteral("请用中文回答，条理清晰。"),
        QStringLiteral("如果你的回答中包含具体的日程安排建议，请在回答的最后，务必使用 markdown "
                       "代码块输出一个 JSON 数组，格式如下："),
        QStringLiteral("```json"),
        QStringLiteral("["),
        QStringLiteral("  {"),
        QStringLiteral("    \"title\": \"任务标题\","),
        QStringLiteral("    \"startTime\": \"YYYY-MM-DD HH:mm\","),
        QStringLiteral("    \"endTime\": \"YYYY-MM-DD HH:mm\","),
        QStringLiteral("    \"location\": \"地点（可选）\","),
        QStringLiteral("    \"isImportant\": true/false,"),
        QStringLiteral("    \"isUrgent\": true/false"),
        QStringLiteral("  }"),
        QStringLiteral("]"),
        QStringLiteral("```"),
        QStringLiteral("请确保日期时间格式准确，年份使用当前年份。"),
    };
    // Lines are joined with "\n" and there is no trailing newline.
    return lines.join(u'\n');
}

QByteArray aiChatRequestBody(const QString& model, const QString& systemPrompt,
                             const QString& prompt)
{
    QString json = QStringLiteral("{\"model\":");
    json += jsonQuoted(model);
    json += u",\"messages\":[";
    appendMessage(json, QStringLiteral("system"), systemPrompt);
    json += u',';
    appendMessage(json, QStringLiteral("user"), prompt);
    // stream is always true, so the answer comes back in pieces for AiStream to read.
    json += u"],\"stream\":true}";
    return json.toUtf8();
}
