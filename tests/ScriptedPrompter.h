/*
 * Dialog overrides go through take(), which logs the call and then removes the oldest queued
 * Answer, whatever kind of dialog is asking. Answers must therefore be queued in the order in
 * which the code under test opens its dialogs, notices included. The answer helpers build entries
 * through push(), setting the fields their kind of dialog reads and leaving the rest at their
 * defaults. openUrl() and startDetached() bypass the queue: they log the request and return a
 * preset result.
 */
#pragma once
// A Prompter for tests: answers from a queue that the test fills beforehand and
// records every call (kind, title, text). It installs itself while it lives.
// With an empty queue it answers Cancel / empty / not ok, and records that too.
#include "Prompter.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QUrl>

#include <functional>

class ScriptedPrompter : public Prompter {
public:
    struct Call {
        QString kind; // "question", "information", "warning", "critical", "getText", ..., "exec"
        QString title;
        QString text; // message text or label; for file dialogs the caption; for exec the dialog's class
        // False marks a dialog that found the queue empty, so a test can tell a scripted Cancel
        // from a dialog it did not expect.
        bool answered = false;
    };
    // Carries no kind, so a mismatch goes unnoticed: an answerInt(5) entry taken by question()
    // yields the default button, Cancel.
    struct Answer {
        QMessageBox::StandardButton button = QMessageBox::Cancel;
        QString text;
        QStringList texts;
        int intValue = 0;
        double doubleValue = 0;
        bool ok = false;
        QFont font;
        std::function<int(QDialog *)> exec;
    };

    // The destructor clears the instance instead of restoring an earlier one, so the lifetimes of
    // two prompters must not overlap.
    ScriptedPrompter() { Prompter::setInstance(this); }
    ~ScriptedPrompter() override { Prompter::setInstance(nullptr); }

    QList<Call> calls;
    QQueue<Answer> answers;
    QList<QUrl> openedUrls;
    QList<QStringList> started; // program first, then its arguments
    bool openUrlResult = true;
    bool startResult = true;

    void answerButton(QMessageBox::StandardButton b) { push([&](Answer &a) { a.button = b; }); }
    void answerText(const QString &t, bool ok = true) { push([&](Answer &a) { a.text = t, a.ok = ok; }); }
    void answerInt(int v, bool ok = true) { push([&](Answer &a) { a.intValue = v, a.ok = ok; }); }
    void answerDouble(double v, bool ok = true) { push([&](Answer &a) { a.doubleValue = v, a.ok = ok; }); }
    // A path for a file or folder dialog ("" is the user's Cancel).
    void answerPath(const QString &p) { answerText(p, !p.isEmpty()); }
    // getOpenFileNames() returns the list alone, so an empty list is what tells its caller of a
    // Cancel.
    void answerPaths(const QStringList &p) { push([&](Answer &a) { a.texts = p, a.ok = !p.isEmpty(); }); }
    void answerFont(const QFont &f, bool ok = true) { push([&](Answer &a) { a.font = f, a.ok = ok; }); }
    // For exec(): the function may set the dialog's state; it returns the result code.
    void answerExec(std::function<int(QDialog *)> fn) { push([&](Answer &a) { a.exec = std::move(fn); }); }

    int count(const QString &kind) const {
        int n = 0;
        for (const Call &c : calls) n += c.kind == kind;
        return n;
    }
    // Returns an empty Call when nothing was recorded, because QList::last() must not be called on
    // an empty list.
    Call last() const { return calls.isEmpty() ? Call{} : calls.last(); }

    QMessageBox::StandardButton question(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        return take("question", title, text).button;
    }
    QMessageBox::StandardButton information(QWidget *, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        // A notice uses up a queued answer too: with a single Yes queued, information() followed
        // by question() returns Yes, then Cancel.
        return take("information", title, text, QMessageBox::Ok).button;
    }
    QMessageBox::StandardButton warning(QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        return take("warning", title, text, QMessageBox::Ok).button;
    }
    QMessageBox::StandardButton critical(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        return take("critical", title, text, QMessageBox::Ok).button;
    }
    QString getText(QWidget *, const QString &title, const QString &label, const QString &, bool *ok) override {
        Answer a = take("getText", title, label);
        if (ok) *ok = a.ok;
        return a.text;
    }
    int getInt(QWidget *, const QString &title, const QString &label, int value, int, int, int, bool *ok) override {
        Answer a = take("getInt", title, label);
        if (ok) *ok = a.ok;
        // A refused dialog hands back the caller's initial value. The range is not applied: a
        // queued 500 is returned even if the caller allows 0 to 100.
        return a.ok ? a.intValue : value;
    }
    double getDouble(QWidget *, const QString &title, const QString &label, double value, double, double, int,
                     bool *ok) override {
        Answer a = take("getDouble", title, label);
        if (ok) *ok = a.ok;
        return a.ok ? a.doubleValue : value;
    }
    QString getItem(QWidget *, const QString &title, const QString &label, const QStringList &, int, bool,
                    bool *ok) override {
        Answer a = take("getItem", title, label);
        if (ok) *ok = a.ok;
        return a.text;
    }
    QString getExistingDirectory(QWidget *, const QString &caption, const QString &) override {
        return take("getExistingDirectory", caption, caption).text;
    }
    QString getOpenFileName(QWidget *, const QString &caption, const QString &, const QString &) override {
        return take("getOpenFileName", caption, caption).text;
    }
    QStringList getOpenFileNames(QWidget *, const QString &caption, const QString &, const QString &) override {
        return take("getOpenFileNames", caption, caption).texts;
    }
    QStringList saveOptions; // "noconfirm" when the caller asked for no overwrite question
    QString getSaveFileName(QWidget *, const QString &caption, const QString &, const QString &,
                            QFileDialog::Options options) override {
        // Gets one entry per call, empty without the flag, so its indexes match the order of the
        // save dialogs.
        saveOptions << (options.testFlag(QFileDialog::DontConfirmOverwrite) ? "noconfirm" : "");
        return take("getSaveFileName", caption, caption).text;
    }
    QFont getFont(bool *ok, const QFont &initial, QWidget *, const QString &title) override {
        Answer a = take("getFont", title, title);
        if (ok) *ok = a.ok;
        return a.ok ? a.font : initial;
    }
    int exec(QDialog *dialog) override {
        Answer a = take("exec", dialog ? dialog->windowTitle() : QString(),
                        dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString());
        // The call is already logged and its answer dequeued here, so a dialog opened from inside
        // the function takes the next answer. Without a function the dialog counts as rejected.
        return a.exec ? a.exec(dialog) : int(QDialog::Rejected);
    }
    bool openUrl(const QUrl &url) override {
        openedUrls << url;
        calls << Call{"openUrl", QString(), url.toString(), true};
        return openUrlResult;
    }
    bool startDetached(const QString &program, const QStringList &arguments, const QString &) override {
        started << (QStringList{program} + arguments);
        calls << Call{"startDetached", program, arguments.join(QLatin1Char('\n')), true};
        return startResult;
    }

private:
    // Runs the setter at once, so the helpers' lambdas may capture their arguments by reference.
    template <class F> void push(F &&set) {
        Answer a;
        set(a);
        answers.enqueue(a);
    }
    Answer take(const char *kind, const QString &title, const QString &text,
                QMessageBox::StandardButton emptyButton = QMessageBox::Cancel) {
        // The answered flag has to be read before the dequeue below, which may empty the queue.
        Call c{QString::fromLatin1(kind), title, text, !answers.isEmpty()};
        calls << c;
        if (!answers.isEmpty()) return answers.dequeue();
        Answer none;
        // Message boxes other than question() pass Ok here, so unscripted notices are acknowledged
        // while unscripted questions are cancelled.
        none.button = emptyButton;
        return none;
    }
};
