/*
 * Answers dialog requests at once during an unattended run, without showing anything. A request
 * that needs a person goes through ask, which records and prints it, and then gets a fixed reply:
 * the four message-box calls share box to pick a button, while the input, file and dialog calls
 * report a cancel. The recorded list only grows, so BatchRunner can compare its length before and
 * after a command to see whether that command asked something.
 */
#include "BatchPrompter.h"

#include <QDialog>

#include <cstdio>

// The initialiser must read the installed prompter before the body replaces it, since openUrl,
// startDetached and the destructor all rely on previous being the earlier one.
BatchPrompter::BatchPrompter() : previous(Prompter::instance()) {
    Prompter::setInstance(this);
}

BatchPrompter::~BatchPrompter() {
    Prompter::setInstance(previous);
}

// Line feeds in the text become spaces, so a message of several lines stays one entry: title
// "Save" with text "a\nb" gives "Save: a b". The copy is needed because replace changes the string
// it is called on.
void BatchPrompter::ask(const QString &title, const QString &text) {
    const QString line = title + QStringLiteral(": ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lAsked << line;
    // Part of the program's error-stream output: the question nobody could answer.
    std::fprintf(stderr, "tavo: batch run, not answered: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The refusing buttons are tried in the order listed, so Yes|No|Cancel gives Cancel and Yes|No
// gives No. Without one of them the lowest button bit wins: a plain Ok box gives Ok, and Ok|Retry
// gives Ok too.
QMessageBox::StandardButton BatchPrompter::box(const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons) {
    ask(title, text);
    for (QMessageBox::StandardButton refuse : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                                               QMessageBox::NoToAll, QMessageBox::Close})
        if (buttons.testFlag(refuse)) return refuse;
    // A box with nothing to refuse only tells: its one button.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons.testFlag(QMessageBox::StandardButton(bit))) return QMessageBox::StandardButton(bit);
    // Reached when the caller passed no button at all.
    return QMessageBox::NoButton;
}

// The default button is ignored on purpose in all four box calls: it may be an accepting one such
// as Yes, and nobody is there to choose it.
QMessageBox::StandardButton BatchPrompter::question(QWidget *, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton) {
    return box(title, text, buttons);
}

QMessageBox::StandardButton BatchPrompter::information(QWidget *, const QString &title, const QString &text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton) {
    return box(title, text, buttons);
}

QMessageBox::StandardButton BatchPrompter::warning(QWidget *, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton) {
    return box(title, text, buttons);
}

QMessageBox::StandardButton BatchPrompter::critical(QWidget *, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton) {
    return box(title, text, buttons);
}

// The cancel is told through ok, which may be null; the text passed in comes back unchanged, so a
// caller that ignores ok keeps its old value. getInt, getDouble and getFont work the same way.
QString BatchPrompter::getText(QWidget *, const QString &title, const QString &label, const QString &text,
                               bool *ok) {
    ask(title, label);
    if (ok) *ok = false;
    return text;
}

int BatchPrompter::getInt(QWidget *, const QString &title, const QString &label, int value, int, int, int,
                          bool *ok) {
    ask(title, label);
    if (ok) *ok = false;
    return value;
}

double BatchPrompter::getDouble(QWidget *, const QString &title, const QString &label, double value, double,
                                double, int, bool *ok) {
    ask(title, label);
    if (ok) *ok = false;
    return value;
}

QString BatchPrompter::getItem(QWidget *, const QString &title, const QString &label, const QStringList &items,
                               int current, bool, bool *ok) {
    ask(title, label);
    if (ok) *ok = false;
    // Unlike at(), value() accepts an index outside the list and then returns an empty string.
    return items.value(current);
}

QString BatchPrompter::getExistingDirectory(QWidget *, const QString &caption, const QString &) {
    ask(caption, QString());
    return {};
}

QString BatchPrompter::getOpenFileName(QWidget *, const QString &caption, const QString &, const QString &) {
    ask(caption, QString());
    return {};
}

QStringList BatchPrompter::getOpenFileNames(QWidget *, const QString &caption, const QString &,
                                            const QString &) {
    ask(caption, QString());
    return {};
}

QString BatchPrompter::getSaveFileName(QWidget *, const QString &caption, const QString &, const QString &,
                                       QFileDialog::Options) {
    ask(caption, QString());
    return {};
}

QFont BatchPrompter::getFont(bool *ok, const QFont &initial, QWidget *, const QString &title) {
    ask(title, QString());
    if (ok) *ok = false;
    return initial;
}

// A null dialog is still recorded, with an empty title, and counts as a question like any other.
int BatchPrompter::exec(QDialog *dialog) {
    ask(dialog ? dialog->windowTitle() : QString(), QString());
    return QDialog::Rejected;
}

// Not passed to ask: opening a URL or starting a program needs no answer, so it does not make a
// batch command fail.
bool BatchPrompter::openUrl(const QUrl &url) {
    return previous->openUrl(url);
}

bool BatchPrompter::startDetached(const QString &program, const QStringList &arguments,
                                  const QString &workingDirectory) {
    return previous->startDetached(program, arguments, workingDirectory);
}
