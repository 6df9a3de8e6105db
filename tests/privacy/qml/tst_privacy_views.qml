import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Privacy
import Orvane.Services

Item {
    id: root
    width: 1000
    height: 760

    PermissionConsentHost { anchors.fill: parent }

    Component { id: hubComponent; PrivacyHubPage { anchors.fill: parent } }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function inOverlay(name) { return find(root.Overlay.overlay, name) }

    TestCase {
        name: "PermissionConsentSheet"
        when: windowShown

        function init() {
            for (const p of ["mic", "camera", "photos"])
                rig.store(p, "")
        }

        function test_choice_is_stored_data() {
            return [
                { tag: "allow", permission: "photos", close: "allow", result: 1, stored: "granted",
                  title: "Allow photo access?" },
                { tag: "not now", permission: "camera", close: "notNow", result: 0, stored: "denied",
                  title: "Allow camera access?" },
                { tag: "click outside", permission: "mic", close: "outside", result: 0, stored: "denied",
                  title: "Allow microphone access?" },
                { tag: "escape", permission: "photos", close: "escape", result: 0, stored: "denied",
                  title: "Allow photo access?" }
            ]
        }
        function test_choice_is_stored(data) {
            rig.ask(data.permission)
            tryVerify(() => inOverlay("permission-consent-allow") !== null && inOverlay("permission-consent-allow").visible)
            compare(inOverlay("permissionConsentTitle").text, data.title)
            compare(rig.result(), -1)
            if (data.close === "allow")
                mouseClick(inOverlay("permission-consent-allow"))
            else if (data.close === "notNow")
                mouseClick(inOverlay("permission-consent-not-now"))
            else if (data.close === "outside")
                mouseClick(root, 8, 8)
            else
                keyClick(Qt.Key_Escape)
            tryVerify(() => rig.result() === data.result)
            compare(rig.stored(data.permission), data.stored)
            tryVerify(() => inOverlay("permissionConsentTitle") === null)
            // Asked once: the stored answer is returned without a sheet.
            rig.ask(data.permission)
            compare(rig.result(), data.result)
            wait(30)
            compare(inOverlay("permissionConsentTitle"), null)
        }
    }

    TestCase {
        name: "PrivacyHub"
        when: windowShown

        function test_switches_show_and_store_data() {
            return [
                { tag: "granted, turned off", permission: "mic", stored: "granted", shown: true, after: "denied" },
                { tag: "denied, turned on", permission: "camera", stored: "denied", shown: false, after: "granted" },
                { tag: "not asked, turned on", permission: "photos", stored: "", shown: false, after: "granted" }
            ]
        }
        function test_switches_show_and_store(data) {
            rig.store(data.permission, data.stored)
            const hub = createTemporaryObject(hubComponent, root)
            const toggle = find(hub, "privacy-hub-perm-" + data.permission)
            verify(toggle)
            compare(toggle.checked, false) // off until the first frame has passed
            tryCompare(toggle, "checked", data.shown)
            mouseClick(toggle)
            compare(rig.stored(data.permission), data.after)
            compare(toggle.checked, data.after === "granted")
        }

        function test_withdraw_asks_then_clears_data() {
            return [
                { tag: "confirmed", button: "confirmDialogConfirm", withdrawn: true },
                { tag: "cancelled", button: "confirmDialogCancel", withdrawn: false }
            ]
        }
        function test_withdraw_asks_then_clears(data) {
            ConsentController.accept()
            rig.store("photos", "granted")
            const hub = createTemporaryObject(hubComponent, root)
            mouseClick(find(hub, "privacy-hub-withdraw"))
            tryVerify(() => inOverlay("confirmDialogTitle") !== null && inOverlay(data.button).visible)
            compare(inOverlay("confirmDialogTitle").text, "Withdraw consent?")
            mouseClick(inOverlay(data.button))
            tryVerify(() => inOverlay("confirmDialogTitle") === null)
            if (data.withdrawn)
                tryCompare(ConsentController, "needsConsent", true)
            else
                wait(50)
            compare(ConsentController.needsConsent, data.withdrawn)
            compare(rig.stored("photos"), data.withdrawn ? "" : "granted")
        }
    }
}
