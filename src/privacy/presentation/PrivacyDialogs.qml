pragma Singleton
import QtQuick

// The privacy dialogs that any view can open.
QtObject {
    // Made at the first call: as a singleton of an imported module, this file is
    // compiled with every view that imports it, and the sheet need not be.
    property Component _sheet: null

    // Shows the permission consent sheet over the window of `context`. Returns a
    // Promise of true ("Allow") or false ("Not now", or dismissed).
    function showPermissionConsentSheet(context, permission) {
        return new Promise(function (resolve) {
            if (!_sheet)
                _sheet = Qt.createComponent(Qt.resolvedUrl("PermissionConsentSheet.qml"))
            const sheet = _sheet.createObject(context, { permission: permission })
            sheet.onResult = function (allowed) {
                resolve(allowed === true)
                sheet.destroy()
            }
            sheet.open()
        })
    }
}
