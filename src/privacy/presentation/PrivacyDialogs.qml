pragma Singleton
import QtQuick

// The privacy dialogs that any view can open.
QtObject {
    readonly property Component _sheet: Component { PermissionConsentSheet { } }

    // Shows the permission consent sheet over the window of `context`. Returns a
    // Promise of true ("Allow") or false ("Not now", or dismissed).
    function showPermissionConsentSheet(context, permission) {
        return new Promise(function (resolve) {
            const sheet = _sheet.createObject(context, { permission: permission })
            sheet.onResult = function (allowed) {
                resolve(allowed === true)
                sheet.destroy()
            }
            sheet.open()
        })
    }
}
