import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Admin

Item {
    id: root
    width: 900
    height: 700

    Component {
        id: pageComponent
        AdminPage {
            anchors.fill: parent
            ownIdentityId: "me"
        }
    }

    TestCase {
        name: "AdminPage"
        when: windowShown

        function rowFor(page, email) {
            const list = findChild(page, "adminList")
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.email === email)
                    return row
            }
            return null
        }

        function test_menuEntries_data() {
            return [
                { tag: "own row", email: "me@x", own: true },
                { tag: "another row", email: "other@x", own: false },
            ]
        }
        function test_menuEntries(data) {
            const page = createTemporaryObject(pageComponent, root)
            tryVerify(function () { return rowFor(page, data.email) !== null }, 5000)
            const row = rowFor(page, data.email)
            compare(findChild(row, "selfChip").visible, data.own)

            row.openMenu()
            const menu = findChild(row, "identityMenu")
            tryCompare(menu, "opened", true)
            const reset = findChild(menu.contentItem, "menuReset")
            const role = findChild(menu.contentItem, "menuRole")
            const del = findChild(menu.contentItem, "menuDelete")
            verify(reset.enabled)
            compare(role.enabled, !data.own)
            compare(del.enabled, !data.own)
            compare(findChild(role, "menuHint").visible, data.own)
            compare(findChild(del, "menuHint").visible, data.own)
            compare(findChild(reset, "menuHint").visible, false)

            // A disabled entry does nothing when clicked.
            let asked = 0
            row.roleRequested.connect(function () { ++asked })
            mouseClick(role)
            compare(asked, data.own ? 0 : 1)
            menu.close()
        }

        function test_roleDialogSavesOnlyAChange() {
            const page = createTemporaryObject(pageComponent, root)
            const dialog = page.openRole("other", "other@x", "user")
            tryCompare(dialog, "opened", true)
            const save = findChild(dialog.contentItem, "adminDialogSubmit")
            compare(save.enabled, false)
            mouseClick(findChild(dialog.contentItem, "roleChoice_tenant_admin"))
            compare(dialog.selection, "tenant_admin")
            compare(save.enabled, true)
            mouseClick(findChild(dialog.contentItem, "roleChoice_user"))
            compare(save.enabled, false)
            dialog.close()
        }
    }
}
