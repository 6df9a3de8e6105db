import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Keys
import Orvane.KeysTest

Item {
    id: root
    width: 1000
    height: 700

    property var opened: []
    property int newCount: 0
    property int accountCount: 0
    property string active: ""

    AppKeys {
        id: keys
        signedIn: true
        activeSessionId: root.active
        onOpenConversation: (id) => root.opened.push(id)
        onNewConversation: root.newCount++
        onAccountHubRequested: root.accountCount++
    }

    TextField {
        id: field
        x: 10
        y: 10
        width: 300
    }
    Item {
        id: plain
        property int escapes: 0
        Keys.onEscapePressed: escapes++
    }

    Component {
        id: spyComponent
        SignalSpy { }
    }

    readonly property var signalNames: ["sheetRequested", "newConversationRequested", "quickSwitcherRequested",
        "findRequested", "stopRequested", "copyLastAnswerRequested", "previousConversationRequested",
        "nextConversationRequested", "accountHubRequested"]

    TestCase {
        name: "Keys"
        when: windowShown

        property var spies: ({})

        function init() {
            spies = {}
            for (const name of root.signalNames)
                spies[name] = createTemporaryObject(spyComponent, root, { target: KeyboardShortcuts, signalName: name })
            plain.escapes = 0
            plain.forceActiveFocus()
        }
        function cleanup() {
            KeyboardShortcuts.stopAvailable = false
            keys.sheet.close()
            keys.switcher.close()
            tryVerify(() => !keys.sheet.visible && !keys.switcher.visible)
        }
        function fired() {
            let total = 0
            for (const name of root.signalNames)
                total += spies[name].count
            return total
        }

        function test_eachShortcut_data() {
            return [
                { tag: "ctrl+/", key: Qt.Key_Slash, mods: Qt.ControlModifier, signal: "sheetRequested" },
                { tag: "f1", key: Qt.Key_F1, mods: Qt.NoModifier, signal: "sheetRequested" },
                { tag: "ctrl+n", key: Qt.Key_N, mods: Qt.ControlModifier, signal: "newConversationRequested" },
                { tag: "ctrl+k", key: Qt.Key_K, mods: Qt.ControlModifier, signal: "quickSwitcherRequested" },
                { tag: "ctrl+f", key: Qt.Key_F, mods: Qt.ControlModifier, signal: "findRequested" },
                { tag: "escape while streaming", key: Qt.Key_Escape, mods: Qt.NoModifier, signal: "stopRequested", stop: true },
                { tag: "ctrl+shift+c", key: Qt.Key_C, mods: Qt.ControlModifier | Qt.ShiftModifier, signal: "copyLastAnswerRequested" },
                { tag: "alt+up", key: Qt.Key_Up, mods: Qt.AltModifier, signal: "previousConversationRequested" },
                { tag: "alt+down", key: Qt.Key_Down, mods: Qt.AltModifier, signal: "nextConversationRequested" },
                { tag: "ctrl+,", key: Qt.Key_Comma, mods: Qt.ControlModifier, signal: "accountHubRequested" },
            ]
        }
        function test_eachShortcut(data) {
            KeyboardShortcuts.stopAvailable = data.stop === true
            keyClick(data.key, data.mods)
            compare(spies[data.signal].count, 1)
            compare(fired(), 1)
            // The same from inside a text field.
            field.forceActiveFocus()
            keys.sheet.close()
            keys.switcher.close()
            tryVerify(() => !keys.sheet.visible && !keys.switcher.visible)
            keyClick(data.key, data.mods)
            compare(spies[data.signal].count, 2)
        }

        function test_composingHoldsEveryShortcut() {
            field.text = ""
            field.forceActiveFocus()
            KeyboardShortcuts.stopAvailable = true
            // The composition goes on while the keys arrive (the field may drop it on a key it uses).
            const held = [[Qt.Key_N, Qt.ControlModifier], [Qt.Key_K, Qt.ControlModifier], [Qt.Key_Slash, Qt.ControlModifier],
                          [Qt.Key_Escape, Qt.NoModifier], [Qt.Key_Down, Qt.AltModifier], [Qt.Key_F1, Qt.NoModifier]]
            for (const [key, mods] of held) {
                KeysRig.compose(field, "ni")
                compare(field.preeditText, "ni")
                keyClick(key, mods)
                compare(fired(), 0, "key " + key)
            }
            verify(!keys.switcher.visible && !keys.sheet.visible)
            KeysRig.compose(field, "")
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(spies.newConversationRequested.count, 1)
        }

        function test_textFieldKeepsItsKeys() {
            field.text = "hello world"
            field.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(field.selectedText, "hello world")
            KeysRig.setClipboardText("")
            keyClick(Qt.Key_C, Qt.ControlModifier)
            compare(KeysRig.clipboardText(), "hello world")
            keyClick(Qt.Key_Left)
            compare(field.cursorPosition, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            compare(field.selectedText, "e")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Down)
            compare(fired(), 0)
        }

        function test_escapeClosesTheTopmostPopupBeforeStopping() {
            KeyboardShortcuts.stopAvailable = true
            keys.sheet.open()
            tryVerify(() => keys.sheet.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.sheet.visible)
            compare(spies.stopRequested.count, 0)
            plain.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(spies.stopRequested.count, 1)
            compare(plain.escapes, 0)
            // Nothing to stop: Escape goes on to the focused control.
            KeyboardShortcuts.stopAvailable = false
            keyClick(Qt.Key_Escape)
            compare(plain.escapes, 1)
            compare(spies.stopRequested.count, 1)
        }

        function test_sheetListsEveryShortcut() {
            keyClick(Qt.Key_F1)
            tryVerify(() => keys.sheet.opened)
            compare(findChild(keys.sheet.contentItem, "shortcutRows").count, 9)
            compare(keys.sheet.title, "Keyboard shortcuts")
            // Other shortcuts wait while the sheet is open.
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(spies.quickSwitcherRequested.count, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.sheet.visible)
        }

        function test_switcherFiltersMovesAndOpens() {
            KeysRig.setSessions([
                { id: "s1", title: "Weekly sync" },
                { id: "s2", title: "Plan for the quarter", pinned: false },
                { id: "s3", title: "Travel plan", pinned: true },
                { id: "s4", title: "A very long title that goes on and on about the plan for the offsite and never seems to end at all" },
            ])
            root.opened = []
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => keys.switcher.opened)
            const list = keys.switcher.list
            compare(list.count, 4)
            for (const c of "PLAN")
                keyClick(c)
            compare(keys.switcher.results.query, "PLAN")
            compare(list.count, 3)
            compare(keys.switcher.results.sessionIdAt(0), "s2")
            compare(keys.switcher.results.sessionIdAt(1), "s3")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 2)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 1)
            // A long title is cut in the middle.
            const titles = []
            for (let i = 0; i < list.count; ++i)
                titles.push(findChild(list.itemAtIndex(i), "quickSwitcherTitle"))
            verify(titles[2].truncated)
            compare(titles[2].elide, Text.ElideMiddle)
            keyClick(Qt.Key_Return)
            tryVerify(() => !keys.switcher.visible)
            compare(root.opened, ["s3"])

            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryVerify(() => keys.switcher.opened)
            compare(keys.switcher.results.query, "")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !keys.switcher.visible)
            compare(root.opened, ["s3"])
        }

        function test_altArrowsStepThroughTheList() {
            KeysRig.setSessions([{ id: "a", title: "A" }, { id: "b", title: "B" }, { id: "c", title: "C" }])
            root.opened = []
            root.active = "b"
            keyClick(Qt.Key_Down, Qt.AltModifier)
            keyClick(Qt.Key_Up, Qt.AltModifier)
            root.active = "c"
            keyClick(Qt.Key_Down, Qt.AltModifier)
            compare(root.opened, ["c", "a"])
            root.active = ""
        }
    }
}
