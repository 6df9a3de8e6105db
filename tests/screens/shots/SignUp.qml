import QtQuick
import Orvane.Auth

// The sign-up page after a submission with a blank account.
SignupPage {
    id: page
    anchors.fill: parent
    Component.onCompleted: Qt.callLater(function () {
        const card = page.findCard(page)
        if (card)
            card._submit()
    })
    function findCard(item) {
        if (item.objectName === "signUpCard")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findCard(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
