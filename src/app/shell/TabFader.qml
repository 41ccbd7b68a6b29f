import QtQuick

// Shows one view at a time and cross-fades to the next in 220 ms; the old view is destroyed
// when the fade ends, so each view starts afresh.
Item {
    id: fader

    property int duration: 220
    property Loader current: first
    readonly property Item currentItem: current.item as Item

    // The first view appears whole, without a fade, so that the window's first frame shows it.
    function showFirst(component) {
        current.sourceComponent = component
    }

    function show(component) {
        const next = current === first ? second : first
        const previous = current
        next.opacity = 0
        // A view still fading out (a quick return to its tab) is not taken up again.
        next.sourceComponent = undefined
        next.sourceComponent = component
        current = next
        fadeIn.target = next
        fadeOut.target = previous
        fadeOut.previous = previous
        fading.restart()
    }

    Loader { id: first; anchors.fill: parent }
    Loader { id: second; anchors.fill: parent }

    ParallelAnimation {
        id: fading
        NumberAnimation { id: fadeIn; property: "opacity"; to: 1; duration: fader.duration }
        NumberAnimation {
            id: fadeOut
            property Loader previous
            property: "opacity"
            to: 0
            duration: fader.duration
        }
        onFinished: {
            if (fadeOut.previous && fadeOut.previous !== fader.current)
                fadeOut.previous.sourceComponent = undefined
        }
    }
}
