import QtQuick
import QtQuick.Dialogs
import Orvane.Views
import Orvane.Export

// The save dialog of "Export conversation": starts at the title as a file name and
// reports the outcome of the export it started.
FileDialog {
    id: dialog

    property string sessionId
    // This dialog started the export that is running: only it reports the outcome.
    property bool _waiting: false

    objectName: "conversationExportDialog"
    title: qsTr("Export conversation")
    fileMode: FileDialog.SaveFile
    nameFilters: [qsTr("Markdown (*.md)"), qsTr("Web page (*.html)")]
    defaultSuffix: "md"
    // The built-in dialog says "Open" even when it saves.
    acceptLabel: qsTr("Save")
    rejectLabel: qsTr("Cancel")

    function openFor(id, conversationTitle) {
        dialog.sessionId = id
        const file = ExportController.suggestedFile(conversationTitle)
        dialog.currentFolder = file.toString().substring(0, file.toString().lastIndexOf("/"))
        dialog.selectedFile = file
        dialog.open()
    }

    onAccepted: {
        dialog._waiting = true
        ExportController.requestExport(dialog.sessionId, dialog.selectedFile,
                                       ExportController.formatFor(dialog.selectedFile, dialog.selectedNameFilter.index))
    }

    property Connections _outcome: Connections {
        // Bound only while waiting, so that a view showing no export never makes the controller.
        target: dialog._waiting ? ExportController : null
        function onExported(path) {
            dialog._waiting = false
            Notifications.show(qsTr("Conversation exported"), "success", "", "bottom", 3000)
        }
        function onFailed(reason) {
            dialog._waiting = false
            Notifications.show(reason, "error", qsTr("Export failed"), "bottom")
        }
    }
}
