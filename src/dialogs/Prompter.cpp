/*
 * Routes requests for dialogs, URLs and detached programs through one replaceable object. Callers
 * fetch it with instance() and call a virtual method; the bodies here hand their arguments to Qt
 * and return its answer, so an override can answer in Qt's place. The only shared state is one
 * atomic pointer, in which null stands for the built-in prompter.
 */
#include "Prompter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QProcess>
#include <QUrl>

#include <atomic>

namespace {
// Built on the first call rather than at program start; the language makes that first construction
// thread-safe.
Prompter &qtPrompter() {
    static Prompter p;
    return p;
}
// A borrowed pointer: replacing it deletes nothing, so an installed prompter has to outlive its
// installation.
std::atomic<Prompter *> installed{nullptr};
} // namespace

Prompter::~Prompter() = default;

Prompter *Prompter::instance() {
    // Loaded once into a local, so the test and the return use the same pointer even if
    // setInstance() runs in between.
    Prompter *p = installed.load();
    return p ? p : &qtPrompter();
}

// The built-in prompter is stored as null, so a caller may save instance(), install its own and
// later pass the saved pointer back, whichever of the two it was.
void Prompter::setInstance(Prompter *p) { installed.store(p == &qtPrompter() ? nullptr : p); }

// Runs a nested event loop until the user answers: timers and other events are still delivered
// meanwhile, so state the caller read before the call may have changed after it.
QMessageBox::StandardButton Prompter::question(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::information(QWidget *parent, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
    return QMessageBox::information(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::warning(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::critical(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    return QMessageBox::critical(parent, title, text, buttons, defaultButton);
}

QString Prompter::getText(QWidget *parent, const QString &title, const QString &label, const QString &text,
                          bool *ok) {
    // A cancelled dialog gives an empty string, which an emptied field confirmed with OK gives
    // too; only ok tells them apart.
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

int Prompter::getInt(QWidget *parent, const QString &title, const QString &label, int value, int min, int max,
                     int step, bool *ok) {
    // Cancelling returns the starting value, so a caller that must notice a cancel has to pass ok.
    return QInputDialog::getInt(parent, title, label, value, min, max, step, ok);
}

double Prompter::getDouble(QWidget *parent, const QString &title, const QString &label, double value, double min,
                           double max, int decimals, bool *ok) {
    return QInputDialog::getDouble(parent, title, label, value, min, max, decimals, ok);
}

QString Prompter::getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                          int current, bool editable, bool *ok) {
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

QString Prompter::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir) {
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString Prompter::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList Prompter::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter) {
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString Prompter::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter, QFileDialog::Options options) {
    // The nullptr is Qt's selected-filter argument: the filter the user picked is not reported
    // back.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, options);
}

QFont Prompter::getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title) {
    return QFontDialog::getFont(ok, initial, parent, title);
}

// A null dialog counts as cancelled.
int Prompter::exec(QDialog *dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

bool Prompter::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

bool Prompter::startDetached(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory) {
    // The result tells whether the program could be started, not how it ended.
    return QProcess::startDetached(program, arguments, workingDirectory);
}
