import QtQuick

// The admin page with its "create" stage.
AdminUsers {
    stage: "create"
}
