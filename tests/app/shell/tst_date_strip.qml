import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 1000
    height: 300

    Component {
        id: stripComponent
        DateStripWidget {
            width: root.width
        }
    }

    TestCase {
        name: "DateStripWidget"
        when: windowShown

        property var strip
        property var row

        function init() {
            QmlTestFixture.now = new Date(2025, 5, 15, 9, 30)
            QmlTestFixture.reset()
            strip = createTemporaryObject(stripComponent, root)
            row = findChild(strip, "dateStripRow")
            waitForRendering(strip)
        }

        // Offset of the row's left edge from its first slot.
        function offset() {
            return row.contentX - row.originX
        }
        function windowWidth() {
            return strip.Window.window.width
        }

        function test_todayCentredAfterFirstFrame() {
            tryVerify(() => Math.abs(offset() - (90 * 68 + 34 - windowWidth() / 2)) < 0.5)
            const slider = findChild(strip, "dateStripSlider")
            tryVerify(() => Math.abs(slider.value - (90 * 68 + 34 - windowWidth() / 2) / 68) < 0.01)
        }

        function test_tapSelectsDayAndCentresIt() {
            tryVerify(() => offset() > 0)
            const cell = findChild(row, "dateCell_92")
            verify(cell)
            mouseClick(cell)
            compare(SelectedDateProvider.value.getTime(), new Date(2025, 5, 17).getTime())
            tryVerify(() => Math.abs(offset() - (92 * 68 + 34 - windowWidth() / 2)) < 0.5)
        }

        function test_windowKeptAtEdgeRebuiltBeyond() {
            tryVerify(() => offset() > 0)
            SelectedDateProvider.value = new Date(2025, 2, 17) // slot 0
            tryVerify(() => offset() === 0)
            verify(findChild(row, "dateCell_0") !== null)
            SelectedDateProvider.value = new Date(2025, 2, 16) // 91 days before: rebuilt
            tryVerify(() => Math.abs(offset() - (90 * 68 + 34 - windowWidth() / 2)) < 0.5)
            const centre = findChild(row, "dateCell_90")
            verify(centre && centre.selected)
            compare(centre.day.getTime(), new Date(2025, 2, 16).getTime())
        }

        function test_sliderMovesRowNotSelection() {
            tryVerify(() => offset() > 0)
            const before = SelectedDateProvider.value.getTime()
            const slider = findChild(strip, "dateStripSlider")
            mouseClick(slider, slider.leftPadding + 1, slider.height / 2)
            tryVerify(() => offset() < 68)
            compare(SelectedDateProvider.value.getTime(), before)
        }
    }
}
