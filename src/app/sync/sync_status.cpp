#include "sync_status.h"

#include <QLocale>

namespace sync_status {
namespace {

QString when(const QDateTime& time)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(time, QStringLiteral("M月d日 HH:mm"));
}

QString success(const SyncReport& report, const QDateTime& now)
{
    QString text = QStringLiteral("上次同步：%1 · 发送 %2 项，接收 %3 项")
                       .arg(when(now))
                       .arg(report.created + report.updated + report.deleted)
                       .arg(report.received + report.removed);
    if (report.conflicts > 0)
        text += QStringLiteral("，%1 项冲突（服务器的版本保留，本机的另存为副本）")
                    .arg(report.conflicts);
    if (!report.skipped.isEmpty())
        text += QStringLiteral("，%1 项未能同步：%2")
                    .arg(report.skipped.size())
                    .arg(report.skipped.join(QStringLiteral("；")));
    return text;
}

} // namespace

QString running()
{
    return QStringLiteral("正在同步…");
}

QString notYetSynced()
{
    return QStringLiteral("本次运行尚未同步");
}

QString after(const SyncReport& report, const QDateTime& now,
              const std::optional<QDateTime>& lastSuccess, qint64 retryDelayMs)
{
    if (report.isSuccess())
        return success(report, now);
    QString text = QStringLiteral("同步失败：%1。%2 分钟后重试，本机数据不会丢失")
                       .arg(report.error)
                       .arg(qMax<qint64>(1, retryDelayMs / 60000));
    if (lastSuccess)
        text += QStringLiteral("（上次成功：%1）").arg(when(*lastSuccess));
    return text;
}

} // namespace sync_status
