#include "DialogHooks.h"

namespace {
DialogHooks &installed() {
    static DialogHooks h;
    return h;
}
} // namespace

void DialogHooks::install(const DialogHooks &hooks) {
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
