import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A table laid out at its natural width, each column as wide as its widest cell;
// a wide table scrolls sideways.
Item {
    id: view

    property var table: ({})
    property color textColor
    property real fontSize: 14

    readonly property int columns: table.columns || 0
    readonly property var cells: {
        const out = []
        if (table.showHeader)
            for (const cell of table.header)
                out.push({ html: cell.html, align: cell.align, header: true })
        for (const row of table.rows || [])
            for (const cell of row)
                out.push({ html: cell.html, align: cell.align, header: false })
        return out
    }

    implicitHeight: scroll.implicitHeight + 8

    MarkdownHScroll {
        id: scroll
        y: 4
        width: view.width

        Rectangle {
            width: grid.width + 2
            height: grid.height + 2
            color: OrvaneTheme.tokens.hairline

            Grid {
                id: grid
                x: 1
                y: 1
                columns: Math.max(1, view.columns)
                columnSpacing: 1
                rowSpacing: 1

                Repeater {
                    id: cellRepeater
                    model: view.cells
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        readonly property int column: index % Math.max(1, view.columns)
                        implicitWidth: Math.max(cellText.implicitWidth + 20, 24)
                        implicitHeight: cellText.implicitHeight + 12
                        width: grid.columnWidth(column)
                        height: implicitHeight
                        color: modelData.header ? OrvaneTheme.tokens.surfaceRaised : OrvaneTheme.scheme.surface

                        MarkdownText {
                            id: cellText
                            x: 10
                            y: 6
                            width: parent.width - 20
                            html: modelData.html
                            color: view.textColor
                            fontSize: view.fontSize
                            wrapMode: TextEdit.NoWrap
                            font.weight: modelData.header ? 700 : 400
                            horizontalAlignment: modelData.align === "right" ? TextEdit.AlignRight
                                               : modelData.align === "center" ? TextEdit.AlignHCenter : TextEdit.AlignLeft
                        }
                    }
                }

                // The widest natural width of a column's cells.
                function columnWidth(column) {
                    let widest = 0
                    const step = Math.max(1, view.columns)
                    for (let i = column; i < cellRepeater.count; i += step) {
                        const cell = cellRepeater.itemAt(i)
                        if (cell)
                            widest = Math.max(widest, cell.implicitWidth)
                    }
                    return widest
                }
            }
        }
    }
}
