import QtQuick

// The quick switcher with a query typed.
KeysSheet {
    open: "switcher"
}
