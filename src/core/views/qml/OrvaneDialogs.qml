pragma Singleton
import QtQuick

// Dialog helpers that any view can call.
QtObject {
    id: dialogs

    // Made at the first call: as a singleton of an imported module, this file is
    // compiled with every view that imports it, and the dialog need not be.
    property Component _confirm: null

    // Shows the confirmation dialog over the window of `context` (any item in it;
    // the dialog goes away with it). Returns a Promise of true (confirm), false
    // (cancel) or undefined (dismissed otherwise).
    function showConfirmDialog(context, confirmLabel, cancelLabel, message, title, isDestructive) {
        return new Promise(function (resolve) {
            if (!_confirm)
                _confirm = Qt.createComponent(Qt.resolvedUrl("ConfirmDialog.qml"))
            const dialog = _confirm.createObject(context, {
                confirmLabel: confirmLabel,
                cancelLabel: cancelLabel,
                message: message,
                title: title || "",
                isDestructive: isDestructive === true
            })
            dialog.onResult = function (result) {
                resolve(result)
                dialog.destroy()
            }
            dialog.open()
        })
    }
}
