/*
 * Keeps one static table of actions, each with a group title, a kind, its keys and a sheet text,
 * and answers every query by walking that table in order. sequences and shortcutActions use
 * Shortcut entries only, while keysText and withKeys render the keys of any entry. groups folds
 * consecutive entries of one group into the sheet's sections, so table order is the sheet's order.
 * An action name resolves to its first matching entry.
 */
#include "keyboard_shortcuts.h"

#include <QDebug>
#include <QVariantMap>

#include <span>

namespace {

// sequences refuses ControlKeys entries, because their keys are display names for the sheet rather
// than sequences a Shortcut item could bind.
enum class Kind
{
    // Bound by a Shortcut item: keys are sequences in portable form.
    Shortcut,
    // Handled by the focused control: keys are names for the sheet.
    ControlKeys,
};

struct Entry
{
    const char* action;
    const char* group;
    Kind kind;
    QStringList keys;
    const char* text;
};

constexpr const char* kGeneral = "常用";
constexpr const char* kTabs = "切换标签页";
constexpr const char* kDays = "日期（四象限、日历、时间轴）";
constexpr const char* kDialogs = "对话框和选择器";
constexpr const char* kCards = "选中的事项卡片";

std::span<const Entry> table()
{
    using enum Kind;
    // A function-local static, built on the first call and shared by every later call. Entries of
    // one group must stay adjacent: groups() starts a new section whenever the group text changes,
    // so a group split in two would show as two sections with the same title.
    static const Entry entries[] = {
        {"addEvent", kGeneral, Shortcut, {"Ctrl+N"}, "添加事项"},
        {"focusInput", kGeneral, Shortcut, {"Ctrl+L", "/"}, "输入任务"},
        {"search", kGeneral, Shortcut, {"Ctrl+F"}, "搜索"},
        {"undo", kGeneral, Shortcut, {"Ctrl+Z"}, "撤销"},
        {"redo", kGeneral, Shortcut, {"Ctrl+Shift+Z", "Ctrl+Y"}, "重做"},
        {"shortcuts", kGeneral, Shortcut, {"F1", "Ctrl+/"}, "键盘快捷键"},
        {"tab1", kTabs, Shortcut, {"Ctrl+1"}, "四象限"},
        {"tab2", kTabs, Shortcut, {"Ctrl+2"}, "日历"},
        {"tab3", kTabs, Shortcut, {"Ctrl+3"}, "时间轴"},
        {"tab4", kTabs, Shortcut, {"Ctrl+4"}, "AI规划"},
        {"tab5", kTabs, Shortcut, {"Ctrl+5"}, "数据"},
        {"previousDay", kDays, Shortcut, {"Alt+Left"}, "前一天"},
        {"nextDay", kDays, Shortcut, {"Alt+Right"}, "后一天"},
        {"today", kDays, Shortcut, {"Alt+Home"}, "回到今天"},
        {"accept", kDialogs, ControlKeys, {"Enter"}, "确定（强调的按钮）"},
        {"cancel", kDialogs, ControlKeys, {"Esc"}, "取消"},
        {"nextField", kDialogs, ControlKeys, {"Tab", "Shift+Tab"}, "下一项 / 上一项"},
        {"turnTime", kDialogs, ControlKeys, {"↑", "↓", "滚轮"}, "调整小时或分钟"},
        {"typeTime", kDialogs, ControlKeys, {"0–9"}, "输入小时或分钟"},
        {"moveDay",
         kDialogs,
         ControlKeys,
         {"←", "→", "↑", "↓", "PgUp", "PgDown"},
         "在日期选择器中换一天或换月"},
        {"openCard", kCards, ControlKeys, {"Enter"}, "打开"},
        {"toggleCard", kCards, ControlKeys, {"Space"}, "完成 / 取消完成"},
        {"deleteCard", kCards, ControlKeys, {"Delete"}, "删除（需确认）"},
        {"nextCard", kCards, ControlKeys, {"Tab", "Shift+Tab"}, "下一张 / 上一张卡片"},
    };
    return entries;
}

// A linear search by action name. If a name appears twice, the earliest entry wins; an unknown
// name gives nullptr.
const Entry* find(const QString& action)
{
    for (const Entry& entry : table()) {
        if (action == QLatin1String(entry.action))
            return &entry;
    }
    return nullptr;
}

} // namespace

KeyboardShortcuts::KeyboardShortcuts(QObject* parent)
    : QObject(parent)
{}

QVariantList KeyboardShortcuts::sequences(const QString& action) const
{
    const Entry* entry = find(action);
    if (!entry || entry->kind != Kind::Shortcut) {
        qWarning() << "Not a keyboard shortcut:" << action;
        return {};
    }
    QVariantList sequences;
    for (const QString& keys : entry->keys)
        sequences.append(keys);
    return sequences;
}

QString KeyboardShortcuts::keysText(const QString& action) const
{
    const Entry* entry = find(action);
    // Joins with " / ", so redo reads as "Ctrl+Shift+Z / Ctrl+Y". An unknown action gives an empty
    // string, with no warning.
    return entry ? entry->keys.join(QStringLiteral(" / ")) : QString();
}

QString KeyboardShortcuts::withKeys(const QString& text, const QString& action) const
{
    // An empty action skips the lookup, and an unknown action also yields empty keys, so both fall
    // back to the text alone.
    const QString keys = action.isEmpty() ? QString() : keysText(action);
    if (keys.isEmpty())
        return text;
    return QStringLiteral("%1（%2）").arg(text, keys);
}

QVariantList KeyboardShortcuts::groups() const
{
    QVariantList groups;
    QString current;
    QVariantList rows;
    // flush adds the pending section only when it has rows, so the first call, made before any
    // group has been seen, adds nothing.
    const auto flush = [&] {
        if (!rows.isEmpty())
            groups.append(QVariantMap{{"title", current}, {"rows", rows}});
        rows.clear();
    };
    for (const Entry& entry : table()) {
        // A section closes whenever the next entry names a different group; entries with the same
        // group text continue the current one.
        if (current != QString::fromUtf8(entry.group)) {
            flush();
            current = QString::fromUtf8(entry.group);
        }
        rows.append(QVariantMap{{"keys", entry.keys}, {"text", QString::fromUtf8(entry.text)}});
    }
    // Adds the last section, which the loop itself never closes.
    flush();
    return groups;
}

QStringList KeyboardShortcuts::shortcutActions()
{
    QStringList actions;
    for (const Entry& entry : table()) {
        if (entry.kind == Kind::Shortcut)
            actions.append(QString::fromUtf8(entry.action));
    }
    return actions;
}
