pragma Singleton
import QtQuick

// Dialog helpers that any view can call.
QtObject {
    id: dialogs

    readonly property Component _confirm: Component { ConfirmDialog { } }

    // Shows the confirmation dialog over the window of `context` (any item in it;
    // the dialog goes away with it). Returns a Promise of true (confirm), false
    // (cancel) or undefined (dismissed otherwise).
    function showConfirmDialog(context, confirmLabel, cancelLabel, message, title, isDestructive) {
        return new Promise(function (resolve) {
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
