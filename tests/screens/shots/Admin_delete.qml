import QtQuick

// The admin page with its "delete" stage.
AdminUsers {
    stage: "delete"
}
