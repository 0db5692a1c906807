/*
 * Goes through the seams for both steps; only a false result from ShowURL brings up the message
 * box.
 */
#include "main_window/show_page.h"

#include "framework/widgets/seams.h"

void ShowPageInBrowser(const QString& url) {
    if (!framework::GetSeams().ShowURL(url))
        framework::GetSeams().MsgBox("No web browser could be started to show this page. Its address is:\n" +
                                     url);
}
