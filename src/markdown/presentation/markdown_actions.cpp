/*
 * Passes links to the desktop and text to the clipboard; a link that the filter rejects returns
 * false without the desktop being asked.
 */
#include "markdown/presentation/markdown_actions.h"

#include "markdown/domain/safe_uri.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool MarkdownActions::openLink(const QString& href) const
{
    const auto url = markdown::safeMarkdownUri(href);
    return url && QDesktopServices::openUrl(*url);
}

void MarkdownActions::copyText(const QString& text) const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
