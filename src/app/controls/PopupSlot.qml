import QtQuick

// Holds a dialog, menu, sheet or snack bar that is made the first time it is wanted and kept
// afterwards, so that a view's first frame carries none of them.
Loader {
    active: false

    // The popup, made on the first call.
    function instance(): QtObject {
        active = true
        return item
    }
}
