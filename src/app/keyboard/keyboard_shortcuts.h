#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Every key the app answers to, in one table: the Shortcut items take their sequences from it,
// tool tips their key texts, and the "键盘快捷键" sheet its rows, so the three cannot drift
// apart. Keys that controls handle themselves (Enter in a dialog, Space on a card) are listed
// for the sheet only.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The sheet's sections in order: [{title, rows: [{keys (a list), text}]}].
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    explicit KeyboardShortcuts(QObject* parent = nullptr);

    // The key sequences of a shortcut, in the portable form Shortcut.sequences reads; empty,
    // with a warning, for an action that is not a shortcut of the table.
    Q_INVOKABLE QVariantList sequences(const QString& action) const;
    // "添加事项（Ctrl+N）": the text with the action's keys; the text alone without an action.
    Q_INVOKABLE QString withKeys(const QString& text, const QString& action) const;
    // The keys of an action as shown: "Ctrl+L / /".
    Q_INVOKABLE QString keysText(const QString& action) const;

    QVariantList groups() const;
    // The actions bound by Shortcut items, for checks that their keys are well formed.
    static QStringList shortcutActions();
};
