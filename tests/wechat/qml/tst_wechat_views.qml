import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.WeChat

Item {
    id: root
    width: 1000
    height: 760

    Component { id: screenComponent; WeChatConnectScreen { width: root.width } }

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
        name: "WeChatConnectScreen"
        when: windowShown

        function test_layouts_follow_the_exchange() {
            const screen = createTemporaryObject(screenComponent, root)
            verify(find(screen, "wechatDisconnectedCard").visible)
            compare(find(screen, "wechatHint").text, "Scan this code with WeChat on your phone.")
            const sent = rig.sentCount()
            mouseClick(find(screen, "wechatConnect"))
            compare(rig.sentCount(), sent + 1)
            compare(rig.lastSent(), '{"type":"wechat_connect_init"}')
            verify(screen.controller.connecting)

            rig.codeIssued()
            verify(find(screen, "wechatScanningCard").visible)
            verify(!find(screen, "wechatDisconnectedCard").visible)
            tryCompare(find(screen, "wechatQrImage"), "status", Image.Ready)
            // Save and share belong to phone-sized windows only.
            verify(!find(screen, "wechatSave").visible)

            rig.status("expired")
            verify(find(screen, "wechatDisconnectedCard").visible)
            compare(find(screen, "wechatError").text, "Session expired - re-scan to reconnect.")
            mouseClick(find(screen, "wechatConnect"))
            verify(!find(screen, "wechatError").visible) // pressing Connect clears the message
        }

        function test_disconnect_asks_first_data() {
            return [
                { tag: "confirmed", button: "confirmDialogConfirm", phase: 0, sends: 1 },
                { tag: "cancelled", button: "confirmDialogCancel", phase: 2, sends: 0 }
            ]
        }
        function test_disconnect_asks_first(data) {
            const screen = createTemporaryObject(screenComponent, root)
            rig.linked("wxbot_9")
            verify(find(screen, "wechatReadyCard").visible)
            const sent = rig.sentCount()
            mouseClick(find(screen, "wechatDisconnect"))
            tryVerify(() => inOverlay(data.button) !== null && inOverlay(data.button).visible)
            compare(inOverlay("confirmDialogTitle").text, "Disconnect WeChat?")
            compare(inOverlay("confirmDialogMessage").text, "You'll need to scan again to reconnect.")
            mouseClick(inOverlay(data.button))
            tryCompare(screen.controller, "phase", data.phase)
            wait(30)
            compare(rig.sentCount(), sent + data.sends)
            if (data.sends > 0)
                compare(rig.lastSent(), '{"type":"wechat_config_update","botId":"wxbot_9","enabled":false}')
        }
    }
}
