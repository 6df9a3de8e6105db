import QtQuick

// The admin page with its "reset" stage.
AdminUsers {
    stage: "reset"
}
