import QtQuick
import Orvane.Account

// The password page after two different new passwords were submitted.
PasswordChangePage {
    id: page
    anchors.fill: parent
    Component.onCompleted: {
        const fields = []
        function walk(item) {
            if (item.identifier !== undefined && item.text !== undefined)
                fields.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(page)
        fields[0].text = "old secret"
        fields[1].text = "new secret"
        fields[2].text = "new secret!"
        fields[1].revealed = true
        page.submit()
    }
}
