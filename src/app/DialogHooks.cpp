/*
 * Keeps one process-wide set of functions through which the main window reaches the query list and
 * the image viewer. Each wrapper tests its hook before calling it, so a set may be empty or only
 * partly filled. installBuiltIn fills a set with the real dialogs and hands it to install.
 */
#include "DialogHooks.h"

#include "DlgImageViewer.h"
#include "DlgQuery.h"

namespace {
// Built on first use, so it is ready however early a caller comes.
DialogHooks &installed() {
    static DialogHooks h;
    return h;
}
} // namespace

void DialogHooks::install(const DialogHooks &hooks) {
    // Replaces the whole set; hooks left empty in the new one are gone.
    installed() = hooks;
}
const DialogHooks &DialogHooks::current() {
    return installed();
}

QWidget *DialogHooks::query() {
    return installed().queryInstance ? installed().queryInstance() : nullptr;
}
bool DialogHooks::queryExists() {
    return installed().hasQuery && installed().hasQuery();
}
void DialogHooks::queryDelete() {
    if (installed().deleteQuery) installed().deleteQuery();
}
void DialogHooks::queryRemoveAll() {
    if (installed().removeAllQueryPaths) installed().removeAllQueryPaths();
}
QMetaObject::Connection DialogHooks::queryConnect(QObject *context,
                                                  std::function<void(QStringList)> onSearch) {
    // An empty Connection tests as false, so the caller can tell that nothing was connected.
    if (!installed().connectQuerySearch) return {};
    return installed().connectQuerySearch(context, std::move(onSearch));
}
QWidget *DialogHooks::viewer() {
    return installed().viewerInstance ? installed().viewerInstance() : nullptr;
}
bool DialogHooks::viewerExists() {
    return installed().hasViewer && installed().hasViewer();
}
void DialogHooks::viewerDelete() {
    if (installed().deleteViewer) installed().deleteViewer();
}

void DialogHooks::installBuiltIn() {
    DialogHooks h;
    h.queryInstance = [] { return static_cast<QWidget *>(DlgQuery::getInstance()); };
    h.hasQuery = [] { return DlgQuery::hasInstance(); };
    h.deleteQuery = [] { DlgQuery::deleteInstance(); };
    h.removeAllQueryPaths = [] {
        // The check keeps a mere clearing from creating the dialog.
        if (DlgQuery::hasInstance()) DlgQuery::getInstance()->removeAllQueryPath();
    };
    h.connectQuerySearch = [](QObject *context, std::function<void(QStringList)> onSearch) {
        // Qt drops the connection when context is destroyed.
        return QObject::connect(DlgQuery::getInstance(), &DlgQuery::sig_search, context, std::move(onSearch));
    };
    h.viewerInstance = [] { return static_cast<QWidget *>(DlgImageViewer::getInstance()); };
    h.hasViewer = [] { return DlgImageViewer::hasInstance(); };
    h.deleteViewer = [] { DlgImageViewer::deleteInstance(); };
    install(h);
}
