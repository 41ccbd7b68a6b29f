#pragma once

#include "providers/app_boxes.h"
#include "providers/provider_scope.h"

#include <QTemporaryDir>

#include <optional>

// The app's two boxes in a fresh temporary documents folder, and the providers over them on the
// given clock, made current. When they could not be opened, error() says why.
class ScratchApp
{
public:
    explicit ScratchApp(ProviderScope::Clock now)
    {
        box::OpenError openError;
        if (!m_documents.isValid()) {
            m_error = QStringLiteral("no temporary folder: ") + m_documents.errorString();
        } else if (!m_boxes.open(m_documents.path(), &openError)) {
            m_error = openError.message;
        } else {
            m_scope.emplace(m_boxes.planEvents, m_boxes.settings, std::move(now));
            ProviderScope::setCurrent(&*m_scope);
        }
    }
    ScratchApp(const ScratchApp&) = delete;
    ScratchApp& operator=(const ScratchApp&) = delete;

    bool isOpen() const { return m_scope.has_value(); }
    const QString& error() const { return m_error; }
    QString documents() const { return m_documents.path(); }
    AppBoxes& boxes() { return m_boxes; }
    ProviderScope& scope() { return *m_scope; }

private:
    QTemporaryDir m_documents;
    AppBoxes m_boxes;
    std::optional<ProviderScope> m_scope;
    QString m_error;
};
