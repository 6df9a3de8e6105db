import QtQuick

// The admin page with its "role" stage.
AdminUsers {
    stage: "role"
}
