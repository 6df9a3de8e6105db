import QtQuick

// The admin page with its "ownMenu" stage.
AdminUsers {
    stage: "ownMenu"
}
