import QtQuick

// Holds a dialog, menu, sheet or snack bar that is made the first time it is wanted and kept
// afterwards, so that a view's first frame carries none of them. It is made as a child of the
// slot (unlike a Loader's item), so it is found among the view's children once it exists.
Item {
    id: slot

    required property Component sourceComponent
    // The popup, or null until instance() is first called. Set only by instance().
    property QtObject item: null

    // The popup, made on the first call.
    function instance(): QtObject {
        if (!item)
            item = sourceComponent.createObject(slot)
        return item
    }
}
