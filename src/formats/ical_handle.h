#pragma once

#include <libical/ical.h>
#include <memory>

// libical's C objects with an owner, so every path out of a function frees them.
namespace ical {

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

} // namespace ical
