#pragma once
// The main window's way to the process-wide query list and image viewer. The
// dialogs install a hook set here; while none is installed every call does
// nothing (no dialog exists), so the window works without them.
#include <QMetaObject>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

struct DialogHooks {
    // Query list: the dialog (created on first call), whether it exists, deleting
    // it, emptying its list, and connecting its search signal to a receiver.
    std::function<QWidget *()> queryInstance;
    std::function<bool()> hasQuery;
    std::function<void()> deleteQuery;
    std::function<void()> removeAllQueryPaths;
    std::function<QMetaObject::Connection(QObject *context, std::function<void(QStringList)> onSearch)>
        connectQuerySearch;
    // Image viewer: the dialog, whether it exists, deleting it.
    std::function<QWidget *()> viewerInstance;
    std::function<bool()> hasViewer;
    std::function<void()> deleteViewer;

    // The installed set; installing an empty set removes it.
    static void install(const DialogHooks &hooks);
    // Installs the program's own query list and image viewer.
    static void installBuiltIn();
    static const DialogHooks &current();

    // Safe wrappers: null / false / nothing while the hook is missing.
    static QWidget *query();
    static bool queryExists();
    static void queryDelete();
    static void queryRemoveAll();
    static QMetaObject::Connection queryConnect(QObject *context, std::function<void(QStringList)> onSearch);
    static QWidget *viewer();
    static bool viewerExists();
    static void viewerDelete();
};
