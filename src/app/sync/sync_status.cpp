/*
 * Builds the Chinese status and error texts of the sync dialog from sync reports and errors.
 * errorText joins a step phrase to a problem phrase unless the problem stands alone. after() picks
 * between a success summary and a failure line that gives the retry delay and the last success
 * time. skipText describes events a run could not sync, and success() lists them. Titles are
 * wrapped in corner brackets by quoted().
 */
#include "sync_status.h"

#include "app/planfile/plan_file_messages.h"

#include <QLocale>
#include <QUrl>

namespace sync_status {
namespace {

// Formats with a fixed Chinese (China) locale, so the month/day pattern does not depend on the
// system locale. The time is 24-hour, e.g. 3 May at 14:05 becomes "5月3日 14:05".
QString when(const QDateTime& time)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(time, QStringLiteral("M月d日 HH:mm"));
}

// Wraps a title in the 「」 brackets that these texts use for names.
QString quoted(const QString& title)
{
    return QStringLiteral("「%1」").arg(title);
}

// Gives the phrase naming where a failure happened; it ends in "时", so problemText can follow it
// directly. A Sending error with an empty subject reads as sending deletions, and CreatingList
// takes the list name from detail.
QString stepText(const SyncError& error)
{
    switch (error.step) {
    case SyncStep::Connecting:
        return QStringLiteral("连接服务器时");
    case SyncStep::FindingUser:
        return QStringLiteral("查找用户时");
    case SyncStep::FindingCalendars:
        return QStringLiteral("查找日历时");
    case SyncStep::ListingLists:
        return QStringLiteral("列出任务列表时");
    case SyncStep::CreatingList:
        return QStringLiteral("新建任务列表%1时").arg(quoted(error.detail));
    case SyncStep::ListingChanges:
        return QStringLiteral("获取服务器的更改时");
    case SyncStep::ReadingChanges:
        return QStringLiteral("读取服务器的更改时");
    case SyncStep::Sending:
        return error.subject.isEmpty() ? QStringLiteral("发送删除时")
                                       : QStringLiteral("发送%1时").arg(quoted(error.subject));
    case SyncStep::Recording:
        return QStringLiteral("保存同步记录时");
    }
    // Reached only for a step value the switch does not list; the prefix is then empty.
    return {};
}

// Gives the phrase naming what went wrong; address, detail, status or count fill it, depending on
// the problem.
QString problemText(const SyncError& e)
{
    switch (e.problem) {
    case SyncProblem::InvalidAddress:
        return QStringLiteral("服务器地址「%1」无效").arg(e.address);
    case SyncProblem::InsecureAddress:
        return QStringLiteral("服务器地址「%1」须使用 https（仅本机地址可用 http）").arg(e.address);
    case SyncProblem::OtherOrigin:
        return QStringLiteral("服务器指向另一地址 %1，不是您填写的服务器，密码不会发往该处")
            .arg(e.address);
    case SyncProblem::Offline:
        // Shows only the host of the address, with detail added in parentheses.
        return QStringLiteral("无法连接 %1（%2）").arg(QUrl(e.address).host(), e.detail);
    case SyncProblem::TimedOut:
        // Reads detail as a number of seconds, e.g. "30" gives "… 在 30 秒内没有完整答复".
        return QStringLiteral("%1 在 %2 秒内没有完整答复").arg(QUrl(e.address).host(), e.detail);
    case SyncProblem::CertificateRefused:
        return QStringLiteral("服务器的证书不受信任（%1）").arg(e.detail);
    case SyncProblem::ResponseTooLarge:
        // detail holds a byte count, and integer division gives whole megabytes: "10485760" shows
        // 10, and "1572864" shows 1.
        return QStringLiteral("服务器的答复超过 %1 MB").arg(e.detail.toLongLong() / (1024 * 1024));
    case SyncProblem::AuthRefused:
        return QStringLiteral("服务器拒绝了用户名或密码（401）");
    case SyncProblem::Forbidden:
        return QStringLiteral("服务器不允许此操作（403）");
    case SyncProblem::Redirected:
        return QStringLiteral("服务器转到 %1（%2），为保护密码不跟随转向；请用该地址重新连接")
            .arg(e.address)
            .arg(e.status);
    case SyncProblem::NoRoom:
        return QStringLiteral("服务器空间已满（507）");
    case SyncProblem::ServerFailed:
        return QStringLiteral("服务器出错（%1）").arg(e.status);
    case SyncProblem::UnexpectedStatus:
        return QStringLiteral("服务器答复 %1").arg(e.status);
    case SyncProblem::NotMultistatus:
        return QStringLiteral("服务器的答复不是 WebDAV 多状态答复");
    case SyncProblem::InvalidXml:
        return QStringLiteral("服务器的答复不是有效的 XML");
    case SyncProblem::NoPrincipal:
        return QStringLiteral("服务器没有给出该用户的主体地址");
    case SyncProblem::NoCalendarHome:
        return QStringLiteral("服务器没有给出该用户的日历位置");
    case SyncProblem::NoSuchList:
        return QStringLiteral("服务器上没有名为%1的任务列表").arg(quoted(e.detail));
    case SyncProblem::NotSetUp:
        return QStringLiteral("尚未设置同步");
    case SyncProblem::TurnedOff:
        return QStringLiteral("同步已关闭");
    case SyncProblem::NoStoredPassword:
        return QStringLiteral("系统密钥环中没有 %1 的同步密码，请在「同步」中输入密码")
            .arg(e.detail);
    case SyncProblem::SecretStoreFailed:
        return QStringLiteral("无法使用系统密钥环，请确认桌面的密钥环服务已启动并已解锁");
    case SyncProblem::PlanWriteFailed:
        return QStringLiteral("无法写入计划（%1）").arg(e.detail);
    case SyncProblem::StateWriteFailed:
        return QStringLiteral("无法写入同步记录（%1）").arg(e.detail);
    case SyncProblem::KeptChanging:
        return QStringLiteral("同步期间服务器上的数据一直在变化");
    case SyncProblem::RunTooLong:
        // detail holds seconds, shown as whole minutes: "1800" gives 30, and "90" gives 1.
        return QStringLiteral("同步超过 %1 分钟，已停止").arg(e.detail.toInt() / 60);
    case SyncProblem::Cancelled:
        return QStringLiteral("同步已中止");
    case SyncProblem::ManyDeletions:
        return QStringLiteral(
                   "服务器上已没有本机的 %1 项事件，未删除任何内容，请选择保留本机还是同步删除")
            .arg(e.count);
    }
    // Empty for a problem value the switch does not list.
    return {};
}

// These problems describe the address, the settings, the secret store or the run as a whole rather
// than one request, so errorText shows them without a step prefix.
bool standsAlone(SyncProblem problem)
{
    switch (problem) {
    case SyncProblem::InvalidAddress:
    case SyncProblem::InsecureAddress:
    case SyncProblem::NotSetUp:
    case SyncProblem::TurnedOff:
    case SyncProblem::NoStoredPassword:
    case SyncProblem::SecretStoreFailed:
    case SyncProblem::KeptChanging:
    case SyncProblem::RunTooLong:
    case SyncProblem::Cancelled:
    case SyncProblem::ManyDeletions:
        return true;
    default:
        return false;
    }
}

// The sent count adds created, updated and deleted: 2 created, 1 updated and 0 deleted with 5
// received gives "发送 3 项，接收 5 项". The time shown is `now`, the moment the text is built.
QString success(const SyncReport& report, const QDateTime& now)
{
    QString text =
        QStringLiteral("%1：%2 · 发送 %3 项，接收 %4 项")
            .arg(report.first ? QStringLiteral("首次同步") : QStringLiteral("上次同步"), when(now))
            .arg(report.created + report.updated + report.deleted)
            .arg(report.received);
    // Each extra clause is appended only when its count is above zero, so a quiet run ends after
    // the counts.
    if (report.removed > 0)
        text += QStringLiteral("，按服务器删除 %1 项（可在「最近由同步删除」中恢复）")
                    .arg(report.removed);
    if (report.conflicts > 0)
        text += QStringLiteral("，%1 项冲突（服务器的版本保留，本机的另存为副本）")
                    .arg(report.conflicts);
    // Skipped events follow their count one by one, each via skipText, joined by "；".
    if (!report.skipped.isEmpty()) {
        QStringList skipped;
        for (const SyncSkip& skip : report.skipped)
            skipped << skipText(skip);
        text += QStringLiteral("，%1 项未能同步：%2")
                    .arg(report.skipped.size())
                    .arg(skipped.join(QStringLiteral("；")));
    }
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
    QString text;
    // ManyDeletions gets no retry sentence, since its text asks the user to choose. Other failures
    // give the delay in whole minutes, at least 1: 300000 ms gives 5, 90000 gives 1, and 30000
    // gives 0, which is raised to 1.
    if (report.error->problem == SyncProblem::ManyDeletions)
        text = errorText(*report.error) + QStringLiteral("。");
    else
        text = QStringLiteral("同步失败：%1。%2 分钟后重试，本机数据不会丢失")
                   .arg(errorText(*report.error))
                   .arg(qMax<qint64>(1, retryDelayMs / 60000));
    // The last success time is added to failures only, and only once some run has succeeded.
    if (lastSuccess)
        text += QStringLiteral("（上次成功：%1）").arg(when(*lastSuccess));
    return text;
}

// For example, Connecting with AuthRefused gives "连接服务器时服务器拒绝了用户名或密码（401）", while InvalidAddress
// shows its problem text alone.
QString errorText(const SyncError& error)
{
    if (standsAlone(error.problem))
        return problemText(error);
    return stepText(error) + problemText(error);
}

// Unreadable names the server-side subject as it is, while Unwritable and Refused quote it as a
// title. The iCalendar error wording comes from plan_file_messages.
QString skipText(const SyncSkip& skip)
{
    switch (skip.why) {
    case SyncSkip::Why::Unreadable:
        return QStringLiteral("服务器上的 %1 无法读取（%2）")
            .arg(skip.subject, plan_file_messages::icalErrorText(skip.icalError));
    case SyncSkip::Why::Unwritable:
        return QStringLiteral("%1无法写成 iCalendar（%2）")
            .arg(quoted(skip.subject), plan_file_messages::icalErrorText(skip.icalError));
    case SyncSkip::Why::Refused:
        return QStringLiteral("服务器拒绝了%1（%2），下次同步再试")
            .arg(quoted(skip.subject))
            .arg(skip.status);
    }
    // Empty for a reason value the switch does not list.
    return {};
}

} // namespace sync_status
