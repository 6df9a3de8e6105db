import QtQuick
import QtQuick.Controls
import Orvane.Services
import Orvane.Sessions
import Orvane.Chat

// The named route "/chat", loaded when first pushed.
ChatPage {
    objectName: "chatPage"
    onBack: StackView.view.pop()
    // The revision makes the title follow renames and loads of the list.
    sessionTitle: SessionsController.revision >= 0
        ? SessionsController.resolveTitle(qsTr("New conversation"), ChatController.activeSessionId || "",
                                          qsTr("WeChat Channel"))
        : ""
}
