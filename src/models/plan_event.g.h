#pragma once

#include "boxstore/type_adapter.h"
#include "plan_event.h"

// The stored layout of a plan event: a field count, then (field number, typed value) pairs.
class PlanEventAdapter : public box::TypeAdapter
{
public:
    static constexpr quint8 kTypeId = 0;
    static constexpr quint8 kFieldCount = 14;

    quint8 typeId() const override { return kTypeId; }
    bool handles(const box::BoxObject& object) const override;
    void write(box::ValueWriter& writer, const box::BoxObject& object) const override;
    std::shared_ptr<const box::BoxObject> read(box::ValueReader& reader) const override;
};
