/*
 * Serves a fixed table of model choices to QML as a flat list with two roles: the label shown and
 * the identifier a request sends. The first row doubles as the default model.
 */
#include "ai_model_choices.h"

#include <array>

namespace {

struct Choice
{
    const char* text;
    const char* value;
};

constexpr std::array kChoices{
    Choice{"Qwen 3 (8B)", "Qwen/Qwen3-8B"},
    Choice{"DeepSeek R1 (Qwen3-8B)", "deepseek-ai/DeepSeek-R1-0528-Qwen3-8B"},
};

} // namespace

QString AiModelChoices::defaultModel()
{
    return QString::fromLatin1(kChoices.front().value);
}

int AiModelChoices::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(kChoices.size());
}

QVariant AiModelChoices::data(const QModelIndex& index, int role) const
{
    // Rejects indexes from other models or out of range, so the at() below only sees rows that
    // exist in the table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice& choice = kChoices.at(index.row());
    switch (role) {
    case TextRole:
        return QString::fromLatin1(choice.text);
    case ValueRole:
        return QString::fromLatin1(choice.value);
    default:
        return {};
    }
}

QHash<int, QByteArray> AiModelChoices::roleNames() const
{
    return {{TextRole, "text"}, {ValueRole, "value"}};
}
